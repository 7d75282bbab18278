/*
 * Lists the invoices or purchase bills a receipt or payment form can set money against, and those
 * a stored payment already allocates to. Each public function passes one fixed SELECT to a helper
 * that prepares it with its parameters. document_rows then maps every row and derives the
 * outstanding amount. The open lists leave the edited payment's allocations out of the sum, so its
 * own allocations read as open again. The allocated lists keep every row, whatever remains
 * outstanding.
 */
#include "db/open_documents.h"

#include "models/money.h"
#include "platform/dates.h"

namespace qv {
namespace {

// A document counts as settled once no more than this is outstanding.
constexpr double kSettled = 0.01;

// Reads the document rows with their allocations by other payments in one statement, so a
// failed allocation read fails the whole list instead of offering the full total.
// `only_open` drops the rows with no more than kSettled outstanding.
Result<std::vector<OpenDocument>> document_rows(Stmt& st, bool only_open) {
  // Read once, so every row whose date does not parse gets the same day.
  const Date fallback = today();
  std::vector<OpenDocument> out;
  // A column read error fails the whole list through st.each instead of skipping the row.
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    OpenDocument d;
    d.doc_id = r.i64();
    d.doc_no = r.text();
    std::string date = r.text();
    d.grand_total = r.real();
    d.allocated_elsewhere = r.real();
    if (r.error()) return fail(*r.error());
    d.doc_date = parse_ymd_or(date, fallback);
    // Example: a total of 500 with 499.99 allocated elsewhere leaves 0.01, which is not above
    // kSettled, so an open list drops it.
    d.outstanding = round2(d.grand_total - d.allocated_elsewhere);
    // With only_open false, rows at 0 or below are kept, as the allocated lists need.
    if (!only_open || d.outstanding > kSettled) out.push_back(std::move(d));
    return {};
  }));
  return out;
}

Result<std::vector<OpenDocument>> open_documents(Db& db, const char* sql, int64_t party_id, int64_t payment_id) {
  // ?1 is the party; ?2 is the payment whose allocations are left out of the sum.
  QV_TRY(st, db.prepare(sql, party_id, payment_id));
  return document_rows(st, true);
}

Result<std::vector<OpenDocument>> allocated_documents(Db& db, const char* sql, int64_t payment_id) {
  QV_TRY(st, db.prepare(sql, payment_id));
  return document_rows(st, false);
}

}  // namespace

Result<std::vector<OpenDocument>> open_invoices_for_customer(Db& db, int64_t customer_id, int64_t payment_id) {
  // Only the customer's Finalized invoices. The subquery sums 'invoice' allocations from every
  // payment other than ?2.
  return open_documents(db,
                        "SELECT d.id, d.invoice_no, d.invoice_date, d.grand_total, "
                        "(SELECT COALESCE(SUM(a.amount),0) FROM payment_allocations a "
                        " WHERE a.doc_kind = 'invoice' AND a.doc_id = d.id AND a.payment_id != ?2) "
                        "FROM invoices d WHERE d.customer_id = ?1 AND d.status = 'Finalized' "
                        "ORDER BY d.invoice_date, d.id",
                        customer_id, payment_id);
}

// The invoice query's shape with the bill columns and doc_kind 'purchase'.
Result<std::vector<OpenDocument>> open_bills_for_supplier(Db& db, int64_t supplier_id, int64_t payment_id) {
  return open_documents(db,
                        "SELECT d.id, d.bill_no, d.bill_date, d.grand_total, "
                        "(SELECT COALESCE(SUM(a.amount),0) FROM payment_allocations a "
                        " WHERE a.doc_kind = 'purchase' AND a.doc_id = d.id AND a.payment_id != ?2) "
                        "FROM purchase_bills d WHERE d.supplier_id = ?1 AND d.status = 'Finalized' "
                        "ORDER BY d.bill_date, d.id",
                        supplier_id, payment_id);
}

// One row per document among the payment's allocations of the kind; a missing document keeps
// the number its allocation was made under.
Result<std::vector<OpenDocument>> invoices_allocated_by(Db& db, int64_t payment_id) {
  // The LEFT JOIN keeps an allocation whose invoice is gone: its number falls back to the smallest
  // doc_no among the payment's rows for that id, its date to '' (read back as today), and its
  // total to 0. GROUP BY a.doc_id merges several allocations of one payment to one invoice into
  // one row. '' sorts first, so gone invoices lead the list.
  return allocated_documents(db,
                             "SELECT a.doc_id, COALESCE(d.invoice_no, MIN(a.doc_no)), COALESCE(d.invoice_date, ''), "
                             "COALESCE(d.grand_total, 0), "
                             "(SELECT COALESCE(SUM(o.amount),0) FROM payment_allocations o "
                             " WHERE o.doc_kind = 'invoice' AND o.doc_id = a.doc_id AND o.payment_id != ?1) "
                             "FROM payment_allocations a LEFT JOIN invoices d ON d.id = a.doc_id "
                             "WHERE a.payment_id = ?1 AND a.doc_kind = 'invoice' "
                             "GROUP BY a.doc_id ORDER BY COALESCE(d.invoice_date, ''), a.doc_id",
                             payment_id);
}

// The same grouping and fallbacks as invoices_allocated_by, over purchase_bills and 'purchase'
// allocations.
Result<std::vector<OpenDocument>> bills_allocated_by(Db& db, int64_t payment_id) {
  return allocated_documents(db,
                             "SELECT a.doc_id, COALESCE(d.bill_no, MIN(a.doc_no)), COALESCE(d.bill_date, ''), "
                             "COALESCE(d.grand_total, 0), "
                             "(SELECT COALESCE(SUM(o.amount),0) FROM payment_allocations o "
                             " WHERE o.doc_kind = 'purchase' AND o.doc_id = a.doc_id AND o.payment_id != ?1) "
                             "FROM payment_allocations a LEFT JOIN purchase_bills d ON d.id = a.doc_id "
                             "WHERE a.payment_id = ?1 AND a.doc_kind = 'purchase' "
                             "GROUP BY a.doc_id ORDER BY COALESCE(d.bill_date, ''), a.doc_id",
                             payment_id);
}

}  // namespace qv
