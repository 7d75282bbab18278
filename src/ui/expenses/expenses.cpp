/*
 * Runs the Expenses screen as two views, chosen by ExpensesScreen::editing: a paged, searchable
 * list with edit and delete actions, and a form for one Expense. The list acts on its clicks only
 * after the grid has drawn: the header's New flag and the row request are applied after list_page
 * and advance_paged. Opening or saving the form copies it into form_as_opened, which is what
 * has_unsaved_expense compares against. Every change to the list goes through reload_expenses,
 * which builds a fresh ExpenseList and swaps it in only when it opens.
 */
#include "ui/expenses/expenses.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "db/expenses.h"
#include "models/ids.h"
#include "models/money.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr float kRowHeight = kMinInteractHeight;
// This is the taxable field's upper bound, 10^12 rupees.
constexpr double kMaxAmount = 1'000'000'000'000.0;

void expense_row(Ui& ui, const ExpenseListRow& e, std::size_t i, RowRequest& req) {
  // S.No. counts from 1 by the row's position in the list, not by the expense id.
  text_cell(ui, std::to_string(i + 1));
  text_cell(ui, ymd(e.expense_date));
  text_cell(ui, e.category);
  // An expense without a vendor shows a dash instead of an empty cell.
  text_cell(ui, e.vendor_name.empty() ? std::string("—") : e.vendor_name);
  text_cell(ui, e.mode);
  text_cell(ui, rupee_text(e.taxable));
  text_cell(ui, rupee_text(e.gst));
  text_cell(ui, rupee_text(e.total));
  next_cell();
  // A click here only fills req with the action, the row and the id, and apply_row_request carries
  // it out after the grid.
  edit_delete_actions(ui, "Edit expense", "Delete expense", i, e.id, req);
}

// Carried out after the whole grid.
void apply_row_request(ExpensesScreen& s, Db& db, const RowRequest& r) {
  // Edit reloads the stored expense from the database rather than using the list row, and keeps a
  // copy as opened, so an untouched form never counts as unsaved.
  if (r.is(RowAction::Edit)) {
    auto e = get_expense(db, r.id);
    if (e) {
      s.form = std::move(*e);
      s.form_as_opened = s.form;
      s.editing = true;
    } else {
      s.error = e.error();
    }
  }
  // A failed delete keeps the list as it is and shows the error. A successful one reloads the
  // list, so both the row and its share of the sum disappear.
  if (r.is(RowAction::Remove)) {
    auto done = delete_expense(db, r.id);
    if (!done) {
      s.error = done.error();
      return;
    }
    s.set_flash("Expense deleted.");
    reload_expenses(s, db);
  }
}

void list_view(ExpensesScreen& s, Ui& ui, Db& db) {
  // The header button sets this flag during list_page, and it is acted on only after the list has
  // drawn.
  bool new_requested = false;
  const ListPage page{
      .title = "Expenses",
      .more_actions = [&](Ui& area) { expenses_header_actions(area, new_requested); },
      .intro = "Record business expenses (rent, fuel, fees…). Optional GST for ITC tracking. Appears in Cash/Bank book.",
      .intro_size = NoteSize::Body,
      .search_area = "expense_search",
      .search_id = "exp_search",
      .search_hint = "Search…",
      .search_look = {.label = {}, .width = 260, .clear = false},
      .total_label = "Total expenses: ",
      // The totals line counts and sums what is listed, searched or not.
      .count_look = {.search_wording = false, .ink = true},
      .list_area = "expense_list",
      .grid_id = "exp_grid",
      .heads = {"S.No.", "Date", "Category", "Vendor", "Mode", "Taxable", "GST", "Total", "Action"},
      .row_height = kRowHeight,
      .empty_text = "No expenses yet.",
      .waiting_text = "Putting the expenses in order\u2026",
  };
  // Rows are read from the paged list as they come into view; the count line carries the
  // sum of the rows it counts, which grows with the walk and the count ahead.
  PagedView<ExpenseList, Db> view{s.list, db, s.error};
  ListSource rows = paged_source(view, expense_row);
  // The count line joins the paged count, which depends on how much of the list has been read and
  // whether it is complete, with the running sum of the rows read so far.
  rows.count_text = [&] {
    return paged_count_text(s.list.size(), s.list.complete(), s.list.total()) + " · Amount " +
           rupee_text(s.list.sum());
  };
  // Searching reloads the whole list for the new text. The returned request waits until paging has
  // advanced.
  const RowRequest req = list_page(ui, page, s.search, s, rows, {.on_search = [&] { reload_expenses(s, db); }});
  // Reads further pages within the walk budget, so the count and the sum can grow over several
  // frames.
  advance_paged(ui, view, ListPager::kWalkBudget);
  // The list has drawn this frame; the form shows from the next one.
  if (new_requested) {
    // A new form starts from Expense::make and is its own opened copy, so it counts as unsaved
    // only once something is typed. The return also drops any row request from this same frame.
    s.form = Expense::make();
    s.form_as_opened = s.form;
    s.editing = true;
    s.clear_status();
    return;
  }
  apply_row_request(s, db, req);
}

FieldOptions field_options(float width, std::string hint = {}) {
  FieldOptions o;
  o.width = width;
  o.hint = std::move(hint);
  return o;
}

void form_label(Ui& ui, const char* text_view) {
  next_row();
  next_cell();
  // Lines the label up vertically with the framed field drawn in the next cell.
  ImGui::AlignTextToFramePadding();
  text(ui, text_view);
  next_cell();
}

// The form's fields; true when the taxable amount or the rate changed.
bool form_fields(ExpensesScreen& s, Ui& ui) {
  Expense& f = s.form;
  bool amounts_changed = false;
  GridLook look;
  look.spacing = ImVec2(12, 8);
  begin_hscroll(ui, "expense_form_fields");
  if (begin_grid("exp_form", 2, look)) {
    form_label(ui, "Date");
    date_field(ui, "exp_date", f.expense_date, 120);
    form_label(ui, "Category *");
    if (begin_combo(ui, "exp_cat", f.category, 200)) {
      expense_category_picker(ui, f.category);
      end_combo(ui);
    }
    form_label(ui, "Description");
    text_field(ui, "exp_desc", f.description, field_options(320, "What was this for?"));
    form_label(ui, "Vendor / payee");
    text_field(ui, "exp_vendor", f.vendor_name, field_options(280, "Optional"));
    form_label(ui, "Taxable amount *");
    // Only the taxable amount and the GST rate feed the CGST/SGST split, so only these two set the
    // flag.
    if (number_field(ui, "exp_taxable", f.taxable, {0, kMaxAmount, 10.0f, "₹ %.2f", 160})) amounts_changed = true;
    form_label(ui, "GST %");
    // The GST picker reports no change of its own, so the rate is compared before and after the
    // combo is drawn.
    const double before = f.gst_rate;
    if (begin_combo(ui, "exp_gst", rate_text(f.gst_rate), 80)) {
      expense_gst_picker(ui, f.gst_rate);
      end_combo(ui);
    }
    if (std::abs(f.gst_rate - before) > std::numeric_limits<double>::epsilon()) amounts_changed = true;
    form_label(ui, "Mode");
    if (begin_combo(ui, "exp_mode", f.mode, kDefaultComboWidth)) {
      expense_mode_picker(ui, f.mode);
      end_combo(ui);
    }
    form_label(ui, "Reference");
    text_field(ui, "exp_ref", f.reference, field_options(200, "UTR / cheque no…"));
    form_label(ui, "ITC");
    checkbox(ui, "Claim input tax credit (for your records)", f.claim_itc);
    form_label(ui, "Notes");
    text_field(ui, "exp_notes", f.notes, field_options(320));
    end_grid();
  }
  end_hscroll(ui);
  return amounts_changed;
}

void form_view(ExpensesScreen& s, Ui& ui, Db& db) {
  section_heading(ui, s.form.id == 0 ? "New expense" : "Edit expense");
  show_status_lines(ui, s);
  // The split is recomputed only when the amount or the rate changed, before the summary line
  // below reads cgst, sgst and total, so that line shows this frame's values.
  if (form_fields(s, ui)) s.form.normalise_amounts();
  space(ui, 8);
  label(ui, ink_text(ui, "CGST " + rupee_text(s.form.cgst) + " · SGST " + rupee_text(s.form.sgst) + " · Total " +
                             rupee_text(s.form.total))
                .sized(15)
                .make_strong());
  space(ui, 12);
  begin_row(ui);
  ButtonOptions save;
  save.strong = true;
  save.min_size = ImVec2(100, 30);
  if (!ui.dark) {
    save.fill = kAccent;
    save.text_color = kWhite;
  }
  const bool save_clicked = button(ui, "Save", save);
  const bool cancel_clicked = button(ui, "Cancel");
  end_row(ui);
  // A failed save leaves the form open with its error on the status line, so the returned flag is
  // not needed here.
  if (save_clicked) {
    (void)save_expense_form(s, db);
  } else if (cancel_clicked) {
    // Cancel drops the typed changes without any prompt and re-reads the list.
    s.editing = false;
    reload_expenses(s, db);
  }
}

}  // namespace

ExpensesScreen::ExpensesScreen(Db& db) { reload_expenses(*this, db); }

void reload_expenses(ExpensesScreen& s, Db& db) {
  ExpenseList fresh = expense_list(s.search);
  // The fresh list replaces the old one only if it opens. On failure the old rows stay on screen
  // and the error shows.
  if (auto opened = fresh.open(db); !opened) {
    s.error = opened.error();
    return;
  }
  s.list = std::move(fresh);
  s.error.clear();
}

void expenses_header_actions(Ui& ui, bool& new_requested) {
  ButtonOptions strong;
  strong.strong = true;
  if (button(ui, "+ New expense", strong)) new_requested = true;
}

bool save_expense_form(ExpensesScreen& s, Db& db) {
  // Normalised here as well, so the stored split matches the amounts even when no field change
  // triggered it in this frame, for example when the save comes from outside form_view.
  s.form.normalise_amounts();
  auto saved = save_expense(db, s.form);
  if (!saved) {
    s.error = saved.error();
    return false;
  }
  s.set_flash("Expense saved.");
  s.error.clear();
  s.editing = false;
  // The opened copy follows the saved form, so the form no longer differs from it.
  s.form_as_opened = s.form;
  reload_expenses(s, db);
  return true;
}

bool has_unsaved_expense(const ExpensesScreen& s) { return s.editing && s.form != s.form_as_opened; }

std::string unsaved_expense_name(const ExpensesScreen& s) {
  // A form that was never saved has id 0. Otherwise the name comes from the opened copy rather
  // than from typed text, for example "expense Rent of" followed by the date.
  if (s.form.id == 0) return "new expense";
  const Expense& stored = s.form_as_opened;
  if (!stored.description.empty()) return "expense " + stored.description;
  return "expense " + stored.category + " of " + ymd(stored.expense_date);
}

void expense_category_picker(Ui& ui, std::string& category) {
  for (const char* c : kExpenseCategories)
    if (selectable(ui, c, category == c)) category = c;
}

void expense_gst_picker(Ui& ui, double& rate) {
  // Rates match within 0.01, so a stored rate with floating-point noise still shows as selected.
  for (double r : kExpenseGstRates)
    if (selectable(ui, rate_text(r), std::abs(rate - r) < 0.01)) rate = r;
}

void expense_mode_picker(Ui& ui, std::string& mode) {
  for (const char* m : kExpenseModes)
    if (selectable(ui, m, mode == m)) mode = m;
}

void show_expenses(ExpensesScreen& s, Ui& ui, Db& db) {
  if (s.editing) {
    // The form's buttons stay in reach on a low window, above the status strip.
    begin_page_scroll(ui, "expense_form_scroll");
    form_view(s, ui, db);
    end_page_scroll(ui);
  } else {
    list_view(s, ui, db);
  }
}

}  // namespace qv
