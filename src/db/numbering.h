#pragma once
// Document numbers: "{prefix}-{sequence:04}", the first one not yet used in the kind's table,
// proposed to a new form and settled (with the counter moved on) when the document is stored.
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

// The prefix as stored (it may be empty), "-", and the sequence zero-padded to four digits.
[[nodiscard]] DocumentNumber document_number(std::string_view prefix, int64_t sequence);

[[nodiscard]] DocumentSeries note_series(NoteKind kind);
// The profile's prefix and next counter for a series.
[[nodiscard]] const std::string& series_prefix(const BusinessProfile& b, DocumentSeries s);
[[nodiscard]] int64_t series_counter(const BusinessProfile& b, DocumentSeries s);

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

// The number a new document is stored under. A typed number (not blank) that differs from
// the free one is kept exactly as typed and the counter stays; otherwise the free number is
// taken and the counter set just past it. The search and the counter update are one
// transaction (a savepoint inside the caller's).
[[nodiscard]] Result<DocumentNumber> assign_document_number(Db& db, std::string_view typed, int64_t counter,
                                                            std::string_view prefix, DocumentSeries s);

}  // namespace qv
