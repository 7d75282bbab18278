#pragma once
// The cash and bank book: the money that actually moved in a period (receipts in, supplier
// payments and expenses out) with a running balance from the opening balance of the business
// profile and everything that moved before the period.
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "platform/clock.h"

namespace qv {

struct CashBookRow {
  Date date{};
  std::string type;    // "Receipt", "Payment" or "Expense"
  std::string number;  // "R-7", "P-12", "E-3"
  std::string party;
  std::string mode;
  std::string text;
  double inflow = 0;
  double outflow = 0;
  double balance = 0;  // after this row, rounded to paise
};

struct CashBook {
  std::vector<CashBookRow> rows;
  double opening = 0;
  double inflows = 0;
  double outflows = 0;
  double closing = 0;  // the last row's balance; the opening without rows
};

// The book of `from`..`to` (date texts, both included, compared as text) for one mode ("Cash",
// "Bank" or any mode text; empty for all). The opening is the profile's opening balance for
// the mode plus every movement of the mode dated before `from` and on or after the profile's
// as-of date. A profile that cannot be read fails the book rather than start it from zero.
// `now` only stands in for a stored date that cannot be read: the caller's today.
[[nodiscard]] Result<CashBook> cash_bank_book(Db& db, std::string_view from, std::string_view to,
                                              std::string_view mode, Date now = today());

}  // namespace qv
