#include "db/open_documents.h"

#include "models/money.h"
#include "platform/dates.h"

namespace qv {
namespace {

// A document counts as settled once no more than this is outstanding.
constexpr double kSettled = 0.01;

// Reads the document rows with their allocations by other payments in one statement, so a
// failed allocation read fails the whole list instead of offering the full total.
Result<std::vector<OpenDocument>> open_documents(Db& db, const char* sql, int64_t party_id, int64_t payment_id) {
  QV_TRY(st, db.prepare(sql, party_id, payment_id));
  const Date fallback = today();
  std::vector<OpenDocument> out;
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
    d.outstanding = round2(d.grand_total - d.allocated_elsewhere);
    if (d.outstanding > kSettled) out.push_back(std::move(d));
    return {};
  }));
  return out;
}

}  // namespace

Result<std::vector<OpenDocument>> open_invoices_for_customer(Db& db, int64_t customer_id, int64_t payment_id) {
  return open_documents(db,
                        "SELECT d.id, d.invoice_no, d.invoice_date, d.grand_total, "
                        "(SELECT COALESCE(SUM(a.amount),0) FROM payment_allocations a "
                        " WHERE a.doc_kind = 'invoice' AND a.doc_id = d.id AND a.payment_id != ?2) "
                        "FROM invoices d WHERE d.customer_id = ?1 AND d.status = 'Finalized' "
                        "ORDER BY d.invoice_date, d.id",
                        customer_id, payment_id);
}

Result<std::vector<OpenDocument>> open_bills_for_supplier(Db& db, int64_t supplier_id, int64_t payment_id) {
  return open_documents(db,
                        "SELECT d.id, d.bill_no, d.bill_date, d.grand_total, "
                        "(SELECT COALESCE(SUM(a.amount),0) FROM payment_allocations a "
                        " WHERE a.doc_kind = 'purchase' AND a.doc_id = d.id AND a.payment_id != ?2) "
                        "FROM purchase_bills d WHERE d.supplier_id = ?1 AND d.status = 'Finalized' "
                        "ORDER BY d.bill_date, d.id",
                        supplier_id, payment_id);
}

}  // namespace qv
