#include "ui/recurring/recurring_screen.h"

#include <string>
#include <utility>

#include "db/business_store.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/recurring.h"
#include "models/line_filters.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/documents/line_grid.h"
#include "ui/kit/kit.h"
#include "ui/recurring/recurring_editor.h"
#include "ui/recurring/recurring_kind.h"

namespace qv {
namespace {

constexpr float kListColumnMin = 60.0f;
// Every list row holds the 32-point icon buttons; all rows are this high, as the clipper needs.
constexpr float kListRowHeight = kMinInteractHeight;

constexpr Color32 kGenerateFill = rgb(30, 120, 70);
constexpr Color32 kDueDark = rgb(200, 120, 40);
constexpr Color32 kDueLight = rgb(142, 82, 8);

// "Generate due", the confirming button of the header.
ButtonOptions generate_button_look(const Ui& ui) {
  ButtonOptions o;
  o.strong = true;
  o.fill = kGenerateFill;
  if (!ui.dark) o.text_color = kWhite;
  o.tooltip = "Create draft invoices for templates due today or earlier";
  return o;
}

void recurring_list_row(Ui& ui, const RecurringListRow& t, Date today, std::size_t i, RowRequest& req) {
  text_cell(ui, std::to_string(i + 1), kListColumnMin);
  text_cell(ui, t.title, kListColumnMin);
  text_cell(ui, t.customer_name, kListColumnMin);
  text_cell(ui, to_text(t.frequency), kListColumnMin);
  if (is_recurring_due(t, today)) {
    text_cell(ui, styled(ymd(t.next_run) + " (due)").colored(ui.dark ? kDueDark : kDueLight), kListColumnMin);
  } else {
    text_cell(ui, ymd(t.next_run), kListColumnMin);
  }
  text_cell(ui, t.active ? "Yes" : "No", kListColumnMin);
  text_cell(ui, std::to_string(t.due_days), kListColumnMin);
  next_cell(kListColumnMin);
  edit_delete_actions(ui, "Edit this recurring invoice", "Delete recurring invoice", i, t.id, req);
}

// The templates alone, their count and first page; a failed read leaves the list empty.
void reload_template_list(RecurringScreen& s, Db& db) {
  RecurringList fresh = recurring_list(s.search);
  s.list = fresh.open(db) ? std::move(fresh) : recurring_list({});
}

void delete_listed_template(RecurringScreen& s, Db& db, Id id) {
  if (auto done = delete_recurring(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Recurring invoice deleted.");
  reload_template_list(s, db);
}

Navigation recurring_list_view(RecurringScreen& s, Ui& ui, Db& db) {
  bool generate = false;
  const ListPage page{
      .title = "Recurring invoices",
      .new_button = "+ New template",
      .more_actions = [&](Ui& area) { generate = button(area, "Generate due", generate_button_look(area)) || generate; },
      .intro = "Templates create draft tax invoices on a schedule. Run \xE2\x80\x9CGenerate due\xE2\x80\x9D when next "
               "run \xE2\x89\xA4 today.",
      .search_area = "recurring_search",
      .search_id = "rec_search",
      .search_hint = "Search\xE2\x80\xA6",
      .total_label = "Total recurring invoices: ",
      .list_area = "recurring_invoice_list",
      .grid_id = "rec_list",
      .heads = {"S.No.", "Title", "Customer", "Freq", "Next run", "Active", "Due days", "Action"},
      .column_min = kListColumnMin,
      .row_height = kListRowHeight,
      .empty_text = "No recurring templates yet.",
  };
  // Taken once, so every row of the frame is judged against the same day.
  const Date now = today();
  // Rows are read from the paged list as they come into view.
  PagedView<RecurringList, Db> view{s.list, db, s.error};
  const ListSource rows = paged_source(view, [now](Ui& row_ui, const RecurringListRow& t, std::size_t i,
                                                   RowRequest& req) { recurring_list_row(row_ui, t, now, i, req); });
  // The header's requests are carried out before the list below it is drawn, on the list as
  // it was when the frame began.
  bool add = false;
  const ListPageCalls calls{
      .on_new = [&] { add = true; },
      .on_search = [&] { reload_template_list(s, db); },
  };
  const RowRequest req = list_page(ui, page, s.search, s, rows, calls);
  advance_paged(ui, view, ListPager::kWalkBudget);
  if (add) new_recurring_template(s, db);
  Navigation next;
  if (generate) next = generate_due_invoices(s, db);
  if (req.is(RowAction::Edit)) open_recurring(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_template(s, db, req.id);
  return next;
}

void recurring_editor_view(RecurringScreen& s, Ui& ui, Db& db) {
  section_heading(ui, s.form.id == 0 ? "New recurring template" : "Edit recurring template");
  show_status_lines(ui, s);
  begin_vscroll(ui, "recurring_editor_scroll");
  recurring_editor(s, ui, db);
  end_vscroll(ui);
}

std::string generated_text(std::size_t n) { return "Generated " + std::to_string(n) + " draft invoice(s)."; }

}  // namespace

RecurringScreen::RecurringScreen(Db& db) { reload_recurring(*this, db); }

void reload_recurring(RecurringScreen& s, Db& db) {
  reload_template_list(s, db);
  auto customers = list_customers(db, "");
  s.customers = customers ? std::move(*customers) : std::vector<Party>{};
  auto products = list_products(db, "");
  s.products = products ? std::move(*products) : std::vector<Product>{};
  if (auto b = get_business(db)) s.business = std::move(*b);
}

void reload_recurring_list(RecurringScreen& s, Db& db) { reload_template_list(s, db); }

void new_recurring_template(RecurringScreen& s, Db& db) {
  s.form = RecurringInvoice::make();
  s.picked_customer_id = 0;
  reload_recurring(s, db);
  s.editing = true;
  s.clear_status();
}

void open_recurring(RecurringScreen& s, Db& db, Id id) {
  auto tpl = get_recurring(db, id);
  if (!tpl) {
    s.error = tpl.error();
    return;
  }
  reload_recurring(s, db);
  take_into_editor(s, std::move(*tpl), s.picked_customer_id, &RecurringInvoice::customer_id);
}

Navigation generate_due_invoices(RecurringScreen& s, Db& db) {
  RecurringRun run = run_due_recurring(db);
  if (run.error) {
    if (run.invoice_ids.empty()) {
      s.error = *run.error;
      return Navigation::stay();
    }
    // Invoices were made before the failure: the user must hear of them with it, and the
    // templates that ran have moved on, so the list is read again.
    s.error = generated_text(run.invoice_ids.size()) + " Then the run stopped: " + *run.error;
    reload_template_list(s, db);
    return Navigation::stay();
  }
  s.set_flash(run.invoice_ids.empty() ? std::string("No templates were due.") : generated_text(run.invoice_ids.size()));
  s.error.clear();
  reload_template_list(s, db);
  // One invoice is shown at once; several are left for the user to find in the list.
  if (run.invoice_ids.size() == 1) return Navigation::open_made_invoice(run.invoice_ids.front());
  return Navigation::stay();
}

bool save_recurring_form(RecurringScreen& s, Db& db) {
  return save_document_form(s, db, kRecurringKind, [&] { reload_template_list(s, db); });
}

Navigation show_recurring(RecurringScreen& s, Ui& ui, Db& db) {
  if (!s.editing) return recurring_list_view(s, ui, db);
  recurring_editor_view(s, ui, db);
  return Navigation::stay();
}

}  // namespace qv
