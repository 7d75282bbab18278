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
#include "ui/documents/document_list.h"
#include "ui/kit/kit.h"
#include "ui/recurring/recurring_editor.h"
#include "ui/recurring/recurring_kind.h"

namespace qv {
namespace {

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

// The templates alone, their count and first page.
void reload_template_list(RecurringScreen& s, Db& db) {
  reread_list(s.list, recurring_list(s.search), db, s, s.list_error);
}

// The next run, marked "(due)" in the due colour once it is today or earlier.
ListCell next_run_cell(const ListCellContext& c, const RecurringListRow& t) {
  if (!is_recurring_due(t, c.today)) return date_cell(t.next_run);
  return styled_cell(styled(ymd(t.next_run) + " (due)").colored(c.ui.dark ? kDueDark : kDueLight));
}

const DocumentList<RecurringListRow> kTemplateList{
    .name = "rec",
    .title = "Recurring invoices",
    .new_button = "+ New template",
    .intro = "Templates create draft tax invoices on a schedule. Run \xE2\x80\x9CGenerate due\xE2\x80\x9D when next "
             "run \xE2\x89\xA4 today.",
    .search_area = "recurring_search",
    .search_hint = "Search\xE2\x80\xA6",
    .search_look = {.label = {}, .width = 240, .clear = false},
    .total_label = "Total recurring invoices: ",
    .waiting_text = "Putting the recurring invoices in order\u2026",
    .list_area = "recurring_invoice_list",
    .grid_id = "rec_list",
    .columns =
        {
            {"Title", text_of<RecurringListRow, &RecurringListRow::title>},
            {"Customer", text_of<RecurringListRow, &RecurringListRow::customer_name>},
            {"Freq",
             [](const ListCellContext&, const RecurringListRow& t) { return plain_cell(std::string(to_text(t.frequency))); }},
            {"Next run", next_run_cell},
            {"Active", [](const ListCellContext&, const RecurringListRow& t) { return plain_cell(t.active ? "Yes" : "No"); }},
            {"Due days",
             [](const ListCellContext&, const RecurringListRow& t) { return plain_cell(std::to_string(t.due_days)); }},
        },
    .empty_text = "No recurring templates yet.",
    .edit_tip = "Edit this recurring invoice",
    .delete_tip = "Delete recurring invoice",
    .remove = delete_recurring,
    .deleted = "Recurring invoice deleted.",
};

// "Generate due", the kind's own header button, runs after the list is drawn.
Navigation recurring_list_view(RecurringScreen& s, Ui& ui, Db& db) {
  bool generate = false;
  const Navigation next = document_list(
      s, ui, db, kTemplateList,
      {.on_new = [&] { new_recurring_template(s, db); },
       .more_actions = [&](Ui& area) { generate = button(area, "Generate due", generate_button_look(area)) || generate; },
       .reload = [&] { reload_template_list(s, db); },
       .open = [&](Id id) { open_recurring(s, db, id); }});
  if (generate) return generate_due_invoices(s, db);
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

// "2 template(s) wait, their customer no longer exists: “Rent”, “AMC”. Choose another
// customer."; empty when none waited.
std::string waited_text(const std::vector<std::string>& titles) {
  if (titles.empty()) return {};
  std::string out = std::to_string(titles.size()) + " template(s) wait, their customer no longer exists: ";
  for (std::size_t i = 0; i < titles.size(); ++i) out += (i ? ", \u201C" : "\u201C") + titles[i] + "\u201D";
  return out + ". Choose another customer.";
}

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
  start_form(s, RecurringInvoice::make());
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
  const std::string waited = waited_text(run.waited);
  if (run.error) {
    if (run.invoice_ids.empty()) {
      s.error = *run.error;
    } else {
      // Invoices were made before the failure: the user must hear of them with it, and the
      // templates that ran have moved on, so the list is read again.
      s.error = generated_text(run.invoice_ids.size()) + " Then the run stopped: " + *run.error;
      reload_template_list(s, db);
    }
    if (!waited.empty()) s.error += " " + waited;
    return Navigation::stay();
  }
  // What waited is on the error line; the success line says only what was made, and "No
  // templates were due." never stands beside templates that were due and waited.
  s.error = waited;
  if (!run.invoice_ids.empty()) s.set_flash(generated_text(run.invoice_ids.size()));
  else if (waited.empty()) s.set_flash("No templates were due.");
  reload_template_list(s, db);
  // One invoice is shown at once, unless something waited: the screen stays so both lines are
  // read. Several are left for the user to find in the list.
  if (run.invoice_ids.size() == 1 && waited.empty()) return Navigation::open_made_invoice(run.invoice_ids.front());
  return Navigation::stay();
}

bool save_recurring_form(RecurringScreen& s, Db& db) {
  return save_document_form(s, db, kRecurringKind, [&] { reload_template_list(s, db); });
}

const DocumentList<RecurringListRow>& recurring_listing() { return kTemplateList; }

Navigation show_recurring(RecurringScreen& s, Ui& ui, Db& db) {
  if (!s.editing) return recurring_list_view(s, ui, db);
  recurring_editor_view(s, ui, db);
  return Navigation::stay();
}

}  // namespace qv
