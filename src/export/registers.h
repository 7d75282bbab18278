#pragma once
// The sales register, the purchase register and the expenses list of a period as CSV files in
// the exports folder. The records come already read and filtered; the period texts only name
// the file. Each writer returns the full path of the file it wrote.
#include <filesystem>
#include <string_view>
#include <vector>

#include "models/documents.h"
#include "models/expense.h"
#include "platform/result.h"

namespace qv {

// "sales_register_{from}_to_{to}.csv": one row per invoice line, the invoice's columns repeated
// on each; an invoice without lines gets one row whose invoice totals are in the shortest form.
// An empty list writes the header alone.
[[nodiscard]] Result<std::filesystem::path> export_sales_csv(const std::vector<Invoice>& invoices,
                                                             std::string_view from, std::string_view to);

// "purchase_register_{from}_to_{to}.csv": one row per bill line; a bill without lines gets one
// row with its grand total in the shortest form.
[[nodiscard]] Result<std::filesystem::path> export_purchases_csv(const std::vector<PurchaseBill>& bills,
                                                                 std::string_view from, std::string_view to);

inline constexpr std::string_view kNoExpenses = "No expenses in this date range.";

// "expenses_{from}_to_{to}.csv": one row per expense. An empty list is refused with kNoExpenses
// (the exports folder is created first all the same).
[[nodiscard]] Result<std::filesystem::path> export_expenses_csv(const std::vector<Expense>& expenses,
                                                                std::string_view from, std::string_view to);

}  // namespace qv
