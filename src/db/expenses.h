#pragma once
// Expenses: dated outgoing payments with their GST split into central and state tax.
#include <cstdint>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/expense.h"

namespace qv {

// One expense; "Query returned no rows" when the id has none.
[[nodiscard]] Result<Expense> get_expense(Db& db, int64_t id);
// Expenses whose category, description, vendor, reference or mode contains the search text
// (LIKE, so "%" and "_" act as wildcards; empty lists all), newest date first, then newest id.
[[nodiscard]] Result<std::vector<Expense>> list_expenses(Db& db, std::string_view search);
// Rounds the taxable amount, clamps the rate to 0..28, works out CGST = SGST and the total in
// place (the form shows these even when the save is refused), then inserts (id 0, the new id
// written back) or updates the row. An update of a row that no longer exists is refused.
[[nodiscard]] Result<int64_t> save_expense(Db& db, Expense& e);
// Removes the row; an id with no row changes nothing.
[[nodiscard]] Result<void> delete_expense(Db& db, int64_t id);

}  // namespace qv
