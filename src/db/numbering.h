#pragma once
// Document numbers: "{prefix}-{sequence:04}", the first one not yet used in the kind's table,
// proposed to a new form and settled (with the counter moved on) when the document is stored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "models/business.h"
#include "models/enums.h"

namespace qv {

using DocumentNumber = std::string;

// The numbered kinds. Each names a fixed table, number column and counter column; credit and
// debit notes share one table, so they never share a number.
enum class DocumentSeries { Invoice, Purchase, PurchaseOrder, CreditNote, DebitNote, Quotation, Challan };
inline constexpr std::size_t kSeriesCount = 7;

// The prefix as stored (it may be empty), "-", and the sequence zero-padded to four digits.
[[nodiscard]] DocumentNumber document_number(std::string_view prefix, int64_t sequence);

[[nodiscard]] DocumentSeries note_series(NoteKind kind);
// The profile's prefix and next counter for a series.
[[nodiscard]] const std::string& series_prefix(const BusinessProfile& b, DocumentSeries s);
[[nodiscard]] int64_t series_counter(const BusinessProfile& b, DocumentSeries s);
[[nodiscard]] int64_t& series_counter(BusinessProfile& b, DocumentSeries s);

// Which counters a settings form changed, by DocumentSeries.
using CounterEdits = std::array<bool, kSeriesCount>;
// Saves the profile (save_business) with every counter the form did not change taken from the
// stored row: documents saved while the form stood open moved those counters, and writing the
// form's old figure back would wind them back. A changed counter is written as typed. The
// record then holds the counters written. One transaction.
[[nodiscard]] Result<void> save_business_keeping_counters(Db& db, BusinessProfile& b, const CounterEdits& edited);

struct FreeNumber {
  DocumentNumber number;
  int64_t sequence = 0;
};

// The first number from the counter (below 1 counts as 1) that the series' table does not
// hold. Reads only. "Document number sequence is too large." when none is left.
[[nodiscard]] Result<FreeNumber> next_free_number(Db& db, int64_t counter, std::string_view prefix,
                                                  DocumentSeries s);

// Proposals for a new form, from the stored profile; the counter does not move.
[[nodiscard]] Result<DocumentNumber> next_invoice_no(Db& db);
[[nodiscard]] Result<DocumentNumber> next_purchase_no(Db& db);
[[nodiscard]] Result<DocumentNumber> next_po_no(Db& db);
[[nodiscard]] Result<DocumentNumber> next_note_no(Db& db, NoteKind kind);
[[nodiscard]] Result<DocumentNumber> next_quote_no(Db& db);
[[nodiscard]] Result<DocumentNumber> next_challan_no(Db& db);

// How the number a form holds came about: typed by the user, or the proposal the form opened
// with, untouched. A form tracks whether its number field was edited, not whether the text
// differs, so a proposal typed again by hand counts as typed.
enum class NumberEntry { Typed, Proposed };

// The number a new document is stored under, and the proposal another save took meanwhile
// (empty when the form's own number was used).
struct SettledNumber {
  DocumentNumber number;
  DocumentNumber taken;
};

// The number a new document is stored under. A number in the form (not blank) that differs
// from the free one is kept exactly as typed and the counter stays, unless another document
// holds it: a typed one is then refused with "Number INV-0001 is already used.", an untouched
// proposal gives way to the free number. Otherwise the free number is taken and the counter
// set just past it. The search and the counter update are one transaction (a savepoint
// inside the caller's).
[[nodiscard]] Result<SettledNumber> assign_document_number(Db& db, std::string_view in_form, NumberEntry entry,
                                                           int64_t counter, std::string_view prefix,
                                                           DocumentSeries s);
// The same for a typed number.
[[nodiscard]] Result<DocumentNumber> assign_document_number(Db& db, std::string_view typed, int64_t counter,
                                                            std::string_view prefix, DocumentSeries s);
// The series' settled number for a new document, read from the stored profile's counter and
// prefix (what every store's insert does).
[[nodiscard]] Result<SettledNumber> settle_new_document_number(Db& db, std::string_view in_form, NumberEntry entry,
                                                               DocumentSeries s);

// "Number INV-0001 is already used." when a document of the series' table other than `self`
// holds the number; a stored document renumbered by hand is checked with its own id.
[[nodiscard]] Result<void> refuse_used_number(Db& db, std::string_view number, DocumentSeries s, int64_t self);

// What a form's save reports besides the id: the proposal that had been taken meanwhile, so
// the screen can say under which number the document went in.
struct FormSave {
  int64_t id = 0;
  DocumentNumber taken;  // empty: stored under the number the form held
};
// "Saved as INV-0003: INV-0001 was taken meanwhile." for a save that gave way; empty otherwise.
[[nodiscard]] std::string renumbered_note(const FormSave& saved, std::string_view stored_number);

}  // namespace qv
