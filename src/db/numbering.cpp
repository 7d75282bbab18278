/*
 * Builds, proposes and settles document numbers for every series. A proposal reads the stored
 * profile's counter and prefix, then probes the series' table upward for the first number not
 * held. Settling repeats that probe inside a transaction. It keeps a form's differing number when
 * no document holds it; otherwise it writes the profile's counter column one past the free number
 * it takes. Each series' table, number column and counter column come from one fixed switch, so
 * the composed SQL never holds input text.
 */
#include "db/numbering.h"

#include <limits>

#include "db/business_store.h"
#include "platform/text.h"

namespace qv {
namespace {

constexpr const char* kTooLarge = "Document number sequence is too large.";
// The last sequence a counter may reach; stopping here keeps seq + 1 and the stored counter from
// overflowing.
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

// Fixed names only: the statements below are composed from these, never from input.
struct SeriesNames {
  const char* table;
  const char* number_column;
  const char* counter_column;
};

SeriesNames names(DocumentSeries s) {
  switch (s) {
    case DocumentSeries::Invoice: return {"invoices", "invoice_no", "next_invoice_no"};
    case DocumentSeries::Purchase: return {"purchase_bills", "bill_no", "next_purchase_no"};
    case DocumentSeries::PurchaseOrder: return {"purchase_orders", "po_no", "next_po_no"};
    case DocumentSeries::CreditNote: return {"credit_debit_notes", "note_no", "next_cn_no"};
    case DocumentSeries::DebitNote: return {"credit_debit_notes", "note_no", "next_dn_no"};
    case DocumentSeries::Quotation: return {"quotations", "quote_no", "next_quote_no"};
    case DocumentSeries::Challan: return {"delivery_challans", "challan_no", "next_dc_no"};
  }
  // Reached only for a value outside the enum; it falls back to the invoice names, as
  // series_prefix and series_counter do.
  return {"invoices", "invoice_no", "next_invoice_no"};
}

// The number only: the sequence found is dropped and nothing is written, so the counter stays.
Result<DocumentNumber> propose(Db& db, DocumentSeries s) {
  QV_TRY(b, get_business(db));
  QV_TRY(free, next_free_number(db, series_counter(b, s), series_prefix(b, s), s));
  return std::move(free.number);
}

}  // namespace

DocumentNumber document_number(std::string_view prefix, int64_t sequence) {
  std::string digits = std::to_string(sequence);
  const size_t sign = sequence < 0 ? 1 : 0;  // a sign counts towards the width, as in "{:04}"
  // Zeros go after any sign: 7 gives "0007" (INV-0007), -5 gives "-005", and 12345 keeps its five
  // digits.
  if (digits.size() < 4) digits.insert(sign, 4 - digits.size(), '0');
  return std::string(prefix) + "-" + digits;
}

DocumentSeries note_series(NoteKind kind) {
  return is_credit_note(kind) ? DocumentSeries::CreditNote : DocumentSeries::DebitNote;
}

const std::string& series_prefix(const BusinessProfile& b, DocumentSeries s) {
  switch (s) {
    case DocumentSeries::Invoice: return b.invoice_prefix;
    case DocumentSeries::Purchase: return b.purchase_prefix;
    case DocumentSeries::PurchaseOrder: return b.po_prefix;
    case DocumentSeries::CreditNote: return b.cn_prefix;
    case DocumentSeries::DebitNote: return b.dn_prefix;
    case DocumentSeries::Quotation: return b.quote_prefix;
    case DocumentSeries::Challan: return b.dc_prefix;
  }
  return b.invoice_prefix;
}

int64_t series_counter(const BusinessProfile& b, DocumentSeries s) {
  // Reads only: the one table of counters lives in the overload below.
  return series_counter(const_cast<BusinessProfile&>(b), s);
}

int64_t& series_counter(BusinessProfile& b, DocumentSeries s) {
  switch (s) {
    case DocumentSeries::Invoice: return b.next_invoice_no;
    case DocumentSeries::Purchase: return b.next_purchase_no;
    case DocumentSeries::PurchaseOrder: return b.next_po_no;
    case DocumentSeries::CreditNote: return b.next_cn_no;
    case DocumentSeries::DebitNote: return b.next_dn_no;
    case DocumentSeries::Quotation: return b.next_quote_no;
    case DocumentSeries::Challan: return b.next_dc_no;
  }
  return b.next_invoice_no;
}

Result<void> save_business_keeping_counters(Db& db, BusinessProfile& b, const CounterEdits& edited) {
  // Works on a copy, so b keeps what it came in with when any step fails; b takes the written
  // counters only after the commit.
  BusinessProfile written = b;
  QV_TRY(txn, Txn::begin(db));
  // The stored counters are read inside the same transaction as the write that carries them back.
  QV_TRY(stored, get_business(db));
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    // Index i is read as the enum value, so CounterEdits follows DocumentSeries order.
    const auto s = static_cast<DocumentSeries>(i);
    if (!edited[i]) series_counter(written, s) = series_counter(stored, s);
  }
  QV_CHECK(save_business(db, written));
  QV_CHECK(txn.commit());
  b = std::move(written);
  return {};
}

Result<FreeNumber> next_free_number(Db& db, int64_t counter, std::string_view prefix, DocumentSeries s) {
  const SeriesNames n = names(s);
  // One statement, re-run for each candidate: a long run of taken numbers costs one step each.
  QV_TRY(st, db.prepare(std::string("SELECT EXISTS(SELECT 1 FROM ") + n.table + " WHERE " + n.number_column + " = ?1)"));
  // A counter of 0 or below starts at 1. Example: counter 3 with INV-0003 and INV-0004 taken
  // yields INV-0005, sequence 5.
  for (int64_t seq = counter < 1 ? 1 : counter;; ++seq) {
    DocumentNumber candidate = document_number(prefix, seq);
    // Clears the previous step so the one prepared statement can take the next candidate.
    sqlite3_reset(st.raw());
    QV_CHECK(st.bind(1, candidate));
    QV_TRY(row, st.step());
    // An EXISTS query yields one row, so a step that yields none is reported as a database error.
    if (!row) return fail(db_error_text(db));
    QV_TRY(taken, st.col_int(0));
    if (taken == 0) return FreeNumber{std::move(candidate), seq};
    // Tested after the lookup, so the largest sequence itself is still tried and ++seq never runs
    // past it.
    if (seq == kLargest) return fail(kTooLarge);
  }
}

Result<DocumentNumber> next_invoice_no(Db& db) { return propose(db, DocumentSeries::Invoice); }
Result<DocumentNumber> next_purchase_no(Db& db) { return propose(db, DocumentSeries::Purchase); }
Result<DocumentNumber> next_po_no(Db& db) { return propose(db, DocumentSeries::PurchaseOrder); }
Result<DocumentNumber> next_note_no(Db& db, NoteKind kind) { return propose(db, note_series(kind)); }
Result<DocumentNumber> next_quote_no(Db& db) { return propose(db, DocumentSeries::Quotation); }
Result<DocumentNumber> next_challan_no(Db& db) { return propose(db, DocumentSeries::Challan); }

Result<void> refuse_used_number(Db& db, std::string_view number, DocumentSeries s, int64_t self) {
  const SeriesNames n = names(s);
  // A document that is itself gone is left to the update, which reports it as gone.
  QV_TRY(used, db.query_int(std::string("SELECT EXISTS(SELECT 1 FROM ") + n.table + " WHERE " + n.number_column +
                                " = ?1 AND id <> ?2) AND (?2 = 0 OR EXISTS(SELECT 1 FROM " + n.table +
                                " WHERE id = ?2))",
                            number, self));
  if (used != 0) return fail("Number " + std::string(number) + " is already used.");
  return {};
}

Result<SettledNumber> assign_document_number(Db& db, std::string_view in_form, NumberEntry entry, int64_t counter,
                                             std::string_view prefix, DocumentSeries s) {
  QV_TRY(txn, Txn::begin(db));
  QV_TRY(free, next_free_number(db, counter, prefix, s));
  SettledNumber settled;
  // A blank form number, or one equal to the free number, takes the free number and moves the
  // counter.
  if (!is_blank(in_form) && in_form != free.number) {
    auto unused = refuse_used_number(db, in_form, s, 0);
    if (unused) {
      settled.number = DocumentNumber(in_form);
      return settled;
    }
    // A proposal is no choice of the user's: the next free number serves as well.
    if (entry == NumberEntry::Typed) return fail(unused.error());
    // Example: the form held the proposal INV-0004, another save stored it meanwhile, and INV-0005
    // is free. This document gets INV-0005, and INV-0004 is reported in taken.
    settled.taken = DocumentNumber(in_form);
  }
  // Refused here so that sequence + 1 cannot overflow in the update.
  if (free.sequence == kLargest) return fail(kTooLarge);
  // The counter is set one past the number used: sequence 5 stores 6.
  QV_CHECK(db.execute(std::string("UPDATE business SET ") + names(s).counter_column + " = ?1 WHERE id = 1",
                      free.sequence + 1));
  QV_CHECK(txn.commit());
  settled.number = std::move(free.number);
  return settled;
}

Result<DocumentNumber> assign_document_number(Db& db, std::string_view typed, int64_t counter,
                                              std::string_view prefix, DocumentSeries s) {
  QV_TRY(settled, assign_document_number(db, typed, NumberEntry::Typed, counter, prefix, s));
  return std::move(settled.number);
}

Result<SettledNumber> settle_new_document_number(Db& db, std::string_view in_form, NumberEntry entry,
                                                 DocumentSeries s) {
  QV_TRY(b, get_business(db));
  // The counter and prefix come from the profile row as stored, not from any form's copy.
  return assign_document_number(db, in_form, entry, series_counter(b, s), series_prefix(b, s), s);
}

std::string renumbered_note(const FormSave& saved, std::string_view stored_number) {
  // An empty taken means the form's own number was used, so there is nothing to report.
  if (saved.taken.empty()) return {};
  return "Saved as " + std::string(stored_number) + ": " + saved.taken + " was taken meanwhile.";
}

}  // namespace qv
