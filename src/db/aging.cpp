#include "db/aging.h"

#include <algorithm>
#include <cmath>

#include "db/ledger.h"
#include "db/payments.h"
#include "models/money.h"
#include "platform/dates.h"

namespace qv {
namespace {

// A document open by this much or less counts as settled.
constexpr double kSettledTolerance = 0.01;
// A party whose sums are this small in absolute value has no activity.
constexpr double kActivityTolerance = 0.001;

// Every Finalized document is read in one pass and its allocated sum taken from one grouped
// read of the allocations (not one allocation query per document, which on a large book costs
// a statement per invoice). Only a settled document's numbers are needed, so its texts are
// type-checked but not copied; the open ones are then sorted here by date text, documents
// before notes, then id, far fewer than the database would sort.
// Each Finalized note of the side is a row of its own, aged from its date, its amount signed
// as it counts in the party balances, so the buckets add up to what the balances say.
Result<AgingReport> aging(Db& db, const char* sql, const char* doc_kind, bool is_customer, const Date& now) {
  QV_TRY(allocated, allocated_amounts_by_doc(db, doc_kind));
  struct Open {
    std::string due;
    int note = 0;  // 0 for a document, 1 for a note: a document comes first on its date
    int64_t id = 0;
    AgingRow row;
  };
  std::vector<Open> open;
  // Reads doc_no, date and party name from columns 1 to 3 into an open row.
  auto add = [&](Stmt& row, int64_t id, int note, double total, double outstanding) -> Result<void> {
    RowReader r(row, 1);
    Open o;
    o.id = id;
    o.note = note;
    o.row.doc_no = r.text();
    o.due = r.text();
    o.row.party_name = r.text();
    if (r.error()) return fail(*r.error());
    o.row.total = total;
    o.row.outstanding = outstanding;
    open.push_back(std::move(o));
    return {};
  };
  QV_TRY(st, db.prepare(sql));
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    for (int col : {1, 2, 3}) {
      if (row.type(col) != SQLITE_TEXT) return fail(row.col_text(col).error());
    }
    QV_TRY(id, row.col_int(0));
    QV_TRY(total, row.col_real(4));
    const auto sum = allocated.find(id);
    const double outstanding = round2(total - (sum == allocated.end() ? 0.0 : sum->second));
    if (!(outstanding > kSettledTolerance)) return {};
    return add(row, id, 0, total, outstanding);
  }));
  const auto kinds = party_note_kinds(is_customer);
  QV_TRY(notes, db.prepare("SELECT id, note_no, note_date, party_name, grand_total, kind FROM credit_debit_notes "
                           "WHERE status = 'Finalized' AND kind IN (?1, ?2)",
                           to_text(kinds[0]), to_text(kinds[1])));
  QV_CHECK(notes.each([&](Stmt& row) -> Result<void> {
    QV_TRY(id, row.col_int(0));
    QV_TRY(amount, row.col_real(4));
    QV_TRY(kind, row.col_text(5));
    const double signed_total = round2(note_balance_sign(parse_note_kind(kind)) * amount);
    if (!(std::fabs(signed_total) > kSettledTolerance)) return {};
    return add(row, id, 1, signed_total, signed_total);
  }));
  std::sort(open.begin(), open.end(), [](const Open& a, const Open& b) {
    if (a.due != b.due) return a.due < b.due;
    if (a.note != b.note) return a.note < b.note;
    return a.id < b.id;
  });
  AgingReport report;
  report.rows.reserve(open.size());
  for (auto& o : open) {
    o.row.due_date = parse_ymd_or(o.due, now);
    o.row.days = days_between(o.row.due_date, now);
    o.row.bucket = aging_bucket(o.row.days);
    report.add_aging_row(std::move(o.row));
  }
  return report;
}

// Each row reads id, name, documents' sum, notes' signed sum and settled sum. The note kinds
// and their signs are bound as ?1..?4 (kind, sign, kind, sign), so the one sign rule of the
// ledger counts here too.
Result<std::vector<PartyBalance>> balances(Db& db, const char* sql, bool is_customer) {
  const auto kinds = party_note_kinds(is_customer);
  QV_TRY(st, db.prepare(sql, to_text(kinds[0]), note_balance_sign(kinds[0]), to_text(kinds[1]),
                        note_balance_sign(kinds[1])));
  std::vector<PartyBalance> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    PartyBalance b;
    b.party_id = r.i64();
    b.name = r.text();
    const double documents = r.real();
    const double noted = r.real();
    b.settled = r.real();
    if (r.error()) return fail(*r.error());
    if (!(std::fabs(documents) > kActivityTolerance || std::fabs(noted) > kActivityTolerance ||
          std::fabs(b.settled) > kActivityTolerance))
      return {};
    b.kind = is_customer ? "Customer" : "Supplier";
    b.billed = documents + noted;
    b.balance = round2(b.billed - b.settled);
    out.push_back(std::move(b));
    return {};
  }));
  std::stable_sort(out.begin(), out.end(), [](const PartyBalance& a, const PartyBalance& b) { return a.balance > b.balance; });
  return out;
}

}  // namespace

Result<AgingReport> receivables_aging(Db& db, Date now) {
  return aging(db,
               "SELECT id, invoice_no, COALESCE(NULLIF(due_date,''), invoice_date), customer_name, grand_total "
               "FROM invoices WHERE status = 'Finalized'",
               kInvoiceDocKind, true, now);
}

Result<AgingReport> payables_aging(Db& db, Date now) {
  return aging(db,
               "SELECT id, bill_no, bill_date, supplier_name, grand_total FROM purchase_bills "
               "WHERE status = 'Finalized'",
               kPurchaseDocKind, false, now);
}

// Each party's sums come from one grouped pass over its documents, notes and payments, joined
// to the party list: a sum per party and table would scan the bills once per supplier (bills
// have no index on their supplier). "+" keeps the grouping off the party-id indexes: walking
// an index visits the rows in random order, reading far more pages than one pass over the
// table.
Result<std::vector<PartyBalance>> customer_balances(Db& db) {
  return balances(db,
                  "SELECT c.id, c.name, COALESCE(i.billed, 0), COALESCE(n.noted, 0), COALESCE(p.settled, 0) "
                  "FROM customers c "
                  "LEFT JOIN (SELECT customer_id, SUM(grand_total) AS billed FROM invoices "
                  "WHERE status = 'Finalized' GROUP BY +customer_id) i ON i.customer_id = c.id "
                  "LEFT JOIN (SELECT party_id, SUM(CASE kind WHEN ?1 THEN ?2 WHEN ?3 THEN ?4 END * grand_total) "
                  "AS noted FROM credit_debit_notes WHERE status = 'Finalized' AND kind IN (?1, ?3) "
                  "GROUP BY +party_id) n ON n.party_id = c.id "
                  "LEFT JOIN (SELECT party_id, SUM(amount) AS settled FROM payments "
                  "WHERE kind = 'Receipt' GROUP BY +party_id) p ON p.party_id = c.id "
                  "ORDER BY c.name COLLATE NOCASE",
                  true);
}

Result<std::vector<PartyBalance>> supplier_balances(Db& db) {
  return balances(db,
                  "SELECT s.id, s.name, COALESCE(b.billed, 0), COALESCE(n.noted, 0), COALESCE(p.settled, 0) "
                  "FROM suppliers s "
                  "LEFT JOIN (SELECT supplier_id, SUM(grand_total) AS billed FROM purchase_bills "
                  "WHERE status = 'Finalized' GROUP BY +supplier_id) b ON b.supplier_id = s.id "
                  "LEFT JOIN (SELECT party_id, SUM(CASE kind WHEN ?1 THEN ?2 WHEN ?3 THEN ?4 END * grand_total) "
                  "AS noted FROM credit_debit_notes WHERE status = 'Finalized' AND kind IN (?1, ?3) "
                  "GROUP BY +party_id) n ON n.party_id = s.id "
                  "LEFT JOIN (SELECT party_id, SUM(amount) AS settled FROM payments "
                  "WHERE kind = 'Payment' GROUP BY +party_id) p ON p.party_id = s.id "
                  "ORDER BY s.name COLLATE NOCASE",
                  false);
}

}  // namespace qv
