#include "db/ledger.h"

#include <algorithm>

#include "models/money.h"
#include "platform/dates.h"

namespace qv {
namespace {

// Reads date, number, amount, notes rows; the amount goes to the debit or the credit side.
Result<void> collect(Db& db, const char* sql, Id party_id, const char* type, bool amount_is_debit, const Date& now,
                     std::vector<LedgerRow>& rows) {
  QV_TRY(st, db.prepare(sql, party_id));
  return st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    const std::string date = r.text();
    LedgerRow l;
    l.number = r.text();
    const double amount = r.real();
    l.notes = r.text();
    if (r.error()) return fail(*r.error());
    l.date = parse_ymd_or(date, now);
    l.type = type;
    (amount_is_debit ? l.debit : l.credit) = amount;
    rows.push_back(std::move(l));
    return {};
  });
}

}  // namespace

Result<std::vector<LedgerRow>> party_ledger(Db& db, Id party_id, bool is_customer) {
  const Date now = today();
  std::vector<LedgerRow> rows;
  if (is_customer) {
    QV_CHECK(collect(db,
                     "SELECT invoice_date, invoice_no, grand_total, notes FROM invoices "
                     "WHERE customer_id = ?1 AND status = 'Finalized' ORDER BY invoice_date, id",
                     party_id, "Sales", true, now, rows));
    QV_CHECK(collect(db,
                     "SELECT entry_date, COALESCE(reference,''), amount, notes FROM payments "
                     "WHERE party_id = ?1 AND kind = 'Receipt' ORDER BY entry_date, id",
                     party_id, "Receipt", false, now, rows));
  } else {
    QV_CHECK(collect(db,
                     "SELECT bill_date, bill_no, grand_total, notes FROM purchase_bills "
                     "WHERE supplier_id = ?1 AND status = 'Finalized' ORDER BY bill_date, id",
                     party_id, "Purchase", false, now, rows));
    QV_CHECK(collect(db,
                     "SELECT entry_date, COALESCE(reference,''), amount, notes FROM payments "
                     "WHERE party_id = ?1 AND kind = 'Payment' ORDER BY entry_date, id",
                     party_id, "Payment", true, now, rows));
  }

  std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow& a, const LedgerRow& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.type < b.type;
  });

  // Each balance rounds the exact running sum, never the previous rounded balance.
  double running = 0;
  for (auto& l : rows) {
    running += is_customer ? (l.debit - l.credit) : (l.credit - l.debit);
    l.balance = round2(running);
  }
  return rows;
}

}  // namespace qv
