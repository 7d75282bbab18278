#include "db/aging.h"

#include <algorithm>
#include <cmath>

#include "models/money.h"
#include "platform/dates.h"

namespace qv {
namespace {

// A document open by this much or less counts as settled.
constexpr double kSettledTolerance = 0.01;
// A party whose sums are this small in absolute value has no activity.
constexpr double kActivityTolerance = 0.001;

// The document statement carries each document's allocated sum as its last column: one
// statement for the whole report instead of one allocation query per document, which on a
// large book would cost a prepared statement per open invoice.
Result<AgingReport> aging(Db& db, const char* sql) {
  const Date now = today();
  QV_TRY(st, db.prepare(sql));
  AgingReport report;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    r.skip();  // id: the order's tie-break only
    AgingRow a;
    a.doc_no = r.text();
    const std::string due = r.text();
    a.party_name = r.text();
    a.total = r.real();
    const double allocated = r.real();
    if (r.error()) return fail(*r.error());
    a.outstanding = round2(a.total - allocated);
    if (!(a.outstanding > kSettledTolerance)) return {};
    a.due_date = parse_ymd_or(due, now);
    a.days = days_between(a.due_date, now);
    a.bucket = aging_bucket(a.days);
    report.add_aging_row(std::move(a));
    return {};
  }));
  return report;
}

Result<std::vector<PartyBalance>> balances(Db& db, const char* sql, const char* kind) {
  QV_TRY(st, db.prepare(sql));
  std::vector<PartyBalance> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    PartyBalance b;
    b.party_id = r.i64();
    b.name = r.text();
    b.billed = r.real();
    b.settled = r.real();
    if (r.error()) return fail(*r.error());
    if (!(std::fabs(b.billed) > kActivityTolerance || std::fabs(b.settled) > kActivityTolerance)) return {};
    b.kind = kind;
    b.balance = round2(b.billed - b.settled);
    out.push_back(std::move(b));
    return {};
  }));
  std::stable_sort(out.begin(), out.end(), [](const PartyBalance& a, const PartyBalance& b) { return a.balance > b.balance; });
  return out;
}

}  // namespace

Result<AgingReport> receivables_aging(Db& db) {
  return aging(db,
               "SELECT i.id, i.invoice_no, COALESCE(NULLIF(i.due_date,''), i.invoice_date), i.customer_name, "
               "i.grand_total, (SELECT COALESCE(SUM(a.amount), 0) FROM payment_allocations a "
               "WHERE a.doc_kind = 'invoice' AND a.doc_id = i.id) "
               "FROM invoices i WHERE i.status = 'Finalized' ORDER BY 3, i.id");
}

Result<AgingReport> payables_aging(Db& db) {
  return aging(db,
               "SELECT b.id, b.bill_no, b.bill_date, b.supplier_name, b.grand_total, "
               "(SELECT COALESCE(SUM(a.amount), 0) FROM payment_allocations a "
               "WHERE a.doc_kind = 'purchase' AND a.doc_id = b.id) "
               "FROM purchase_bills b WHERE b.status = 'Finalized' ORDER BY b.bill_date, b.id");
}

Result<std::vector<PartyBalance>> customer_balances(Db& db) {
  return balances(db,
                  "SELECT c.id, c.name, "
                  "COALESCE((SELECT SUM(i.grand_total) FROM invoices i "
                  "WHERE i.customer_id = c.id AND i.status = 'Finalized'), 0), "
                  "COALESCE((SELECT SUM(p.amount) FROM payments p "
                  "WHERE p.party_id = c.id AND p.kind = 'Receipt'), 0) "
                  "FROM customers c ORDER BY c.name COLLATE NOCASE",
                  "Customer");
}

Result<std::vector<PartyBalance>> supplier_balances(Db& db) {
  return balances(db,
                  "SELECT s.id, s.name, "
                  "COALESCE((SELECT SUM(b.grand_total) FROM purchase_bills b "
                  "WHERE b.supplier_id = s.id AND b.status = 'Finalized'), 0), "
                  "COALESCE((SELECT SUM(p.amount) FROM payments p "
                  "WHERE p.party_id = s.id AND p.kind = 'Payment'), 0) "
                  "FROM suppliers s ORDER BY s.name COLLATE NOCASE",
                  "Supplier");
}

}  // namespace qv
