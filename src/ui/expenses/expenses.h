#pragma once
// The Expenses screen: the business's own expenses (rent, fuel, fees…), each with an optional
// GST split kept for input-tax-credit tracking. A list with search and row actions, and a form.
// Storage rules are the expense store's; the form shows the split as the store will keep it.
#include <array>
#include <string>
#include <vector>

#include "db/document_lists.h"
#include "db/sqlite.h"
#include "models/expense.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

inline constexpr std::array<const char*, 12> kExpenseCategories{
    "Rent",    "Electricity",   "Internet / Phone", "Travel",    "Fuel",      "Office supplies",
    "Salary / Wages", "Professional fees", "Repairs", "Marketing", "Bank charges", "Other"};
inline constexpr std::array<double, 5> kExpenseGstRates{0, 5, 12, 18, 28};
inline constexpr std::array<const char*, 6> kExpenseModes{"Cash", "Bank", "UPI", "Cheque", "Card", "Other"};

struct ExpensesScreen : StatusLines {
  // An empty search, a new expense in the form, the list view; then the list read.
  explicit ExpensesScreen(Db& db);
  ExpensesScreen() = default;

  std::string search;
  // The expenses for `search`, latest first, read a page at a time: its count is read when it
  // is made, its pages as they come into view; its sum() is their summed total, which a
  // walking search adds up between frames as it finds them.
  ExpenseList list = expense_list({});
  Expense form = Expense::make();
  bool editing = false;
  // The form as it was opened: what differs from it is typed work nobody saved.
  Expense form_as_opened = Expense::make();
};

// Re-reads the list and its total for the search as typed. Failure keeps the rows and shows
// the message.
void reload_expenses(ExpensesScreen& s, Db& db);
void show_expenses(ExpensesScreen& s, Ui& ui, Db& db);
// "+ New expense" for the page header; sets the request flag when clicked.
void expenses_header_actions(Ui& ui, bool& new_requested);
// Normalises the form's amounts and stores it. Success: back to the list, reloaded, "Expense
// saved."; failure: the form stays open with the message.
bool save_expense_form(ExpensesScreen& s, Db& db);
// Whether the form is open with a field that differs from what it was opened with.
[[nodiscard]] bool has_unsaved_expense(const ExpensesScreen& s);
// The close prompt's name for it: "new expense", "expense Office rent".
[[nodiscard]] std::string unsaved_expense_name(const ExpensesScreen& s);

// The drop-down bodies of the form's combo boxes.
void expense_category_picker(Ui& ui, std::string& category);
void expense_gst_picker(Ui& ui, double& rate);
void expense_mode_picker(Ui& ui, std::string& mode);

}  // namespace qv
