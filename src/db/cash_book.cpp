#include "db/cash_book.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "db/business_store.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

// The stored mode passes the filter: no filter, or the same bytes.
bool mode_passes(std::string_view filter, std::string_view stored) { return filter.empty() || stored == filter; }

// The opening balance the profile gives the book of one mode.
double base_balance(const BusinessProfile& b, std::string_view mode) {
  if (mode.empty()) return b.opening_cash + b.opening_bank;
  if (mode == "Cash") return b.opening_cash;
  if (mode == "Bank") return b.opening_bank;
  return 0;
}

// The text of a column without copying it (valid until the statement steps again); any other
// type fails with the database layer's text.
Result<std::string_view> text_view(const Stmt& st, int col) {
  if (st.type(col) != SQLITE_TEXT) return fail(st.col_text(col).error());
  return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st.raw(), col)),
                          static_cast<size_t>(sqlite3_column_bytes(st.raw(), col)));
}

// Whether an earlier movement counts in the opening: dated before `from`, not before the
// as-of date, and in the mode. Dates are compared as stored text and never parsed.
struct PriorFilter {
  std::string_view from;
  std::string_view as_of;
  std::string_view mode;
  bool counts(std::string_view date, std::string_view row_mode) const {
    return date < from && (as_of.empty() || date >= as_of) && mode_passes(mode, row_mode);
  }
};

// The movements before the range: every receipt added, then every supplier payment and
// every expense taken off, each in stored order. Every row is read, so an unreadable one
// anywhere in the history fails the book; its texts are only looked at, not copied. Receipts
// and payments come from one pass over the table, the payments kept aside until the
// receipts are summed, so the sum is formed in the same order as by two passes.
Result<double> prior_movements(Db& db, const PriorFilter& f) {
  double sum = 0;
  std::vector<double> payments;
  QV_TRY(pays, db.prepare("SELECT entry_date, mode, amount, kind FROM payments WHERE kind IN ('Receipt', 'Payment')"));
  QV_CHECK(pays.each([&](Stmt& row) -> Result<void> {
    QV_TRY(date, text_view(row, 0));
    QV_TRY(row_mode, text_view(row, 1));
    QV_TRY(amount, row.col_real(2));
    QV_TRY(kind, text_view(row, 3));
    if (!f.counts(date, row_mode)) return {};
    if (kind == "Receipt") {
      sum += amount;
    } else {
      payments.push_back(amount);
    }
    return {};
  }));
  for (double amount : payments) sum -= amount;

  QV_TRY(expenses, db.prepare("SELECT expense_date, mode, total FROM expenses"));
  QV_CHECK(expenses.each([&](Stmt& row) -> Result<void> {
    QV_TRY(date, text_view(row, 0));
    QV_TRY(row_mode, text_view(row, 1));
    QV_TRY(total, row.col_real(2));
    if (f.counts(date, row_mode)) sum -= total;
    return {};
  }));
  return sum;
}

// The receipts or supplier payments of the range, as book rows.
Result<void> add_payments(Db& db, bool receipts, std::string_view from, std::string_view to, std::string_view mode,
                          const Date& now, std::vector<CashBookRow>& rows) {
  QV_TRY(st, db.prepare(receipts ? "SELECT entry_date, id, party_name, mode, amount, reference, notes "
                                   "FROM payments WHERE kind = 'Receipt' AND entry_date >= ?1 AND entry_date <= ?2"
                                 : "SELECT entry_date, id, party_name, mode, amount, reference, notes "
                                   "FROM payments WHERE kind = 'Payment' AND entry_date >= ?1 AND entry_date <= ?2",
                        from, to));
  return st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    const std::string date = r.text();
    const int64_t id = r.i64();
    std::string party = r.text();
    std::string row_mode = r.text();
    const double amount = r.real();
    std::string reference = r.text();
    std::string notes = r.text();
    if (r.error()) return fail(*r.error());
    if (!mode_passes(mode, row_mode)) return {};
    CashBookRow b;
    b.date = parse_ymd_or(date, now);
    b.type = receipts ? "Receipt" : "Payment";
    b.number = (receipts ? "R-" : "P-") + std::to_string(id);
    b.party = std::move(party);
    b.mode = std::move(row_mode);
    b.text = notes.empty() ? std::move(reference) : std::move(notes);
    (receipts ? b.inflow : b.outflow) = amount;
    rows.push_back(std::move(b));
    return {};
  });
}

Result<void> add_expenses(Db& db, std::string_view from, std::string_view to, std::string_view mode, const Date& now,
                          std::vector<CashBookRow>& rows) {
  QV_TRY(st, db.prepare("SELECT expense_date, id, category, vendor_name, mode, total, description, reference "
                        "FROM expenses WHERE expense_date >= ?1 AND expense_date <= ?2",
                        from, to));
  return st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    const std::string date = r.text();
    const int64_t id = r.i64();
    std::string category = r.text();
    std::string vendor = r.text();
    std::string row_mode = r.text();
    const double total = r.real();
    std::string description = r.text();
    std::string reference = r.text();
    if (r.error()) return fail(*r.error());
    if (!mode_passes(mode, row_mode)) return {};
    CashBookRow b;
    b.date = parse_ymd_or(date, now);
    b.type = "Expense";
    b.number = "E-" + std::to_string(id);
    b.party = vendor.empty() ? std::move(category) : std::move(vendor);
    b.mode = std::move(row_mode);
    b.text = description.empty() ? std::move(reference) : std::move(description);
    b.outflow = total;
    rows.push_back(std::move(b));
    return {};
  });
}

}  // namespace

Result<CashBook> cash_bank_book(Db& db, std::string_view from, std::string_view to, std::string_view mode,
                                Date now) {
  QV_TRY(profile, get_business(db));
  const double base = base_balance(profile, mode);
  const std::string as_of = trim(profile.opening_as_of);

  QV_TRY(prior, prior_movements(db, PriorFilter{from, as_of, mode}));

  CashBook book;
  book.opening = round2(base + round2(prior));

  QV_CHECK(add_payments(db, true, from, to, mode, now, book.rows));
  QV_CHECK(add_payments(db, false, from, to, mode, now, book.rows));
  QV_CHECK(add_expenses(db, from, to, mode, now, book.rows));

  // Calendar order, then "Expense" < "Payment" < "Receipt", then the number as text.
  std::stable_sort(book.rows.begin(), book.rows.end(), [](const CashBookRow& a, const CashBookRow& b) {
    return std::tie(a.date, a.type, a.number) < std::tie(b.date, b.type, b.number);
  });

  double balance = book.opening;
  double in = 0;
  double out = 0;
  for (auto& row : book.rows) {
    balance = round2((balance + row.inflow) - row.outflow);
    row.balance = balance;
    in += row.inflow;
    out += row.outflow;
  }
  book.inflows = round2(in);
  book.outflows = round2(out);
  book.closing = balance;
  return book;
}

}  // namespace qv
