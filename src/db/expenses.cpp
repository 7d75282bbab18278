/*
 * Reads, lists, saves and deletes rows of the expenses table. Every read goes through kSelect and
 * read_expense_row, so columns map the same way. save_expense normalises the amounts before
 * checking them, then updates or inserts.
 */
#include "db/expenses.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "db/number_checks.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

// The trailing space lets a WHERE clause be appended. The column order must match
// read_expense_row.
constexpr const char* kSelect =
    "SELECT id, expense_date, category, description, vendor_name, taxable, gst_rate, cgst, sgst, igst, total, "
    "mode, reference, claim_itc, notes FROM expenses ";

// Any column error returns before the date is parsed, and an unreadable date becomes today.
Result<Expense> read_expense_row(const Stmt& st) {
  RowReader r(st);
  Expense e;
  e.id = r.i64();
  std::string date = r.text();
  e.category = r.text();
  e.description = r.text();
  e.vendor_name = r.text();
  e.taxable = r.real();
  e.gst_rate = r.real();
  e.cgst = r.real();
  e.sgst = r.real();
  e.igst = r.real();
  e.total = r.real();
  e.mode = r.text();
  e.reference = r.text();
  e.claim_itc = r.flag();
  e.notes = r.text();
  if (r.error()) return fail(*r.error());
  e.expense_date = parse_ymd_or(date, today());
  return e;
}

}  // namespace

Result<Expense> get_expense(Db& db, int64_t id) {
  QV_TRY(st, db.query_row(std::string(kSelect) + "WHERE id = ?1", id));
  return read_expense_row(st);
}

Result<std::vector<Expense>> list_expenses(Db& db, std::string_view search) {
  // Wrapping the search in % makes an empty search match every row. The one pattern is bound once
  // as ?1 and used by all five LIKEs.
  std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string(kSelect) +
                            "WHERE category LIKE ?1 OR description LIKE ?1 OR vendor_name LIKE ?1 "
                            "OR reference LIKE ?1 OR mode LIKE ?1 ORDER BY expense_date DESC, id DESC",
                        pattern));
  std::vector<Expense> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(e, read_expense_row(row));
    out.push_back(std::move(e));
    return {};
  }));
  return out;
}

Result<int64_t> save_expense(Db& db, Expense& e) {
  // Normalising first means the checks below see the computed total.
  e.normalise_amounts();
  if (is_blank(e.category)) return fail("Category is required.");
  // Written as a negation so that NaN is refused too.
  if (!(e.total > 0)) return fail("Expense amount must be greater than zero.");
  QV_CHECK(check_number("Expense amount", e.total));
  const std::string date = ymd(e.expense_date);
  // A nonzero id means an existing row to update.
  if (e.id != 0) {
    QV_TRY(changed, db.execute("UPDATE expenses SET expense_date=?1, category=?2, description=?3, vendor_name=?4, "
                               "taxable=?5, gst_rate=?6, cgst=?7, sgst=?8, igst=?9, total=?10, mode=?11, "
                               "reference=?12, claim_itc=?13, notes=?14 WHERE id=?15",
                               date, e.category, e.description, e.vendor_name, e.taxable, e.gst_rate, e.cgst,
                               e.sgst, e.igst, e.total, e.mode, e.reference, e.claim_itc, e.notes, e.id));
    // Zero changed rows means the row was deleted since it was loaded.
    if (changed == 0) return fail("Expense no longer exists.");
    return e.id;
  }
  QV_CHECK(db.execute("INSERT INTO expenses (expense_date, category, description, vendor_name, taxable, gst_rate, "
                      "cgst, sgst, igst, total, mode, reference, claim_itc, notes) "
                      "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)",
                      date, e.category, e.description, e.vendor_name, e.taxable, e.gst_rate, e.cgst, e.sgst, e.igst,
                      e.total, e.mode, e.reference, e.claim_itc, e.notes));
  // The rowid is read straight after the insert on the same connection and written back into `e`.
  e.id = db.last_insert_rowid();
  return e.id;
}

Result<void> delete_expense(Db& db, int64_t id) {
  QV_CHECK(db.execute("DELETE FROM expenses WHERE id = ?1", id));
  return {};
}

}  // namespace qv
