/*
 * Draws the recurring template editor by filling the shared document editor with this kind's
 * pieces. document_editor walks kRecurringEditorSections in order: the header section calls
 * header_rows, which draws recurring_header_grid's four rows, then the line grid, the estimate
 * line, the notes and the Save/Back bar. Every field edits the screen's form in place, and only
 * Save writes to the database, through save_recurring_form.
 */
#include "ui/recurring/recurring_editor.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "models/conversions.h"
#include "models/money.h"
#include "ui/documents/action_bar.h"
#include "ui/documents/party_box.h"
#include "ui/documents/document_editor.h"
#include "ui/recurring/recurring_kind.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// The frequency picker lists exactly these, in this order, and a click on one sets the template's
// frequency.
constexpr std::array<RecurrenceFrequency, 3> kFrequencies = {RecurrenceFrequency::Weekly, RecurrenceFrequency::Monthly,
                                                             RecurrenceFrequency::Quarterly};

void caption(Ui& ui, std::string_view text) { text_cell(ui, text); }

void header_row_title(Ui& ui, RecurringInvoice& tpl) {
  next_row();
  caption(ui, "Title *");
  next_cell();
  FieldOptions title;
  title.width = 220;
  title.hint = "e.g. Monthly AMC";
  text_field(ui, "rec_title", tpl.title, title);
  caption(ui, "Active");
  next_cell();
  checkbox(ui, "##rec_active", tpl.active);
}

void header_row_customer(Ui& ui, RecurringInvoice& tpl, const std::vector<Party>& customers,
                         const BusinessProfile& business, Id& picked_customer_id) {
  next_row();
  caption(ui, "Customer *");
  next_cell();
  // party_box returns a party only in the frame one is picked, so the picked id and the template's
  // customer fields change together then and stay as they were otherwise; set_party is given the
  // business's state code.
  if (auto chosen = party_box(ui, "rec_cust", kRecurringKind.party_box, customers, picked_customer_id,
                              tpl.customer_name, 280)) {
    picked_customer_id = chosen->id;
    tpl.set_party(*chosen, business.state_code);
  }
  caption(ui, "Frequency");
  next_cell();
  // The combo's preview is the current frequency's text, and the picker's entries are drawn only
  // while the combo is open.
  if (begin_combo(ui, "rec_freq", to_text(tpl.frequency))) {
    recurrence_picker(ui, tpl.frequency);
    end_combo(ui);
  }
}

void header_row_schedule(Ui& ui, RecurringInvoice& tpl) {
  next_row();
  caption(ui, "Next run");
  next_cell();
  date_field(ui, "rec_next", tpl.next_run, 120);
  caption(ui, "Due days");
  next_cell();
  // number_field edits a double while due_days is an integer, so the value goes out through a copy
  // and comes back with a truncating cast: a drag to 12.7 stores 12.
  double days = static_cast<double>(tpl.due_days);
  // The field is written back only when number_field reports a change, and it is kept to 0..365.
  if (number_field(ui, "rec_due_days", days, {.min = 0, .max = 365, .speed = 1, .format = "%.0f", .width = 80})) {
    tpl.due_days = static_cast<std::int64_t>(days);
  }
}

void header_row_discount(Ui& ui, RecurringInvoice& tpl) {
  next_row();
  caption(ui, "Discount %");
  next_cell();
  // The discount is edited in place, 0 to 100 in steps of 0.5.
  number_field(ui, "rec_discount", tpl.discount_percent,
               {.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 80});
}

using Frame = EditorFrame<RecurringScreen>;

// Adapts the editor frame to the exported header grid, which takes its pieces one by one.
void header_rows(Frame& f) {
  recurring_header_grid(f.ui, f.s.form, f.s.customers, f.s.business, f.s.picked_customer_id);
}

// The estimate is made afresh every frame: templates are small, and the invoice a run would
// make recomputes every line and the totals itself.
std::string estimate_line(const RecurringInvoice& tpl, const BusinessProfile& business) {
  // The template's next run is used as the draft's date, and the business state code goes in as
  // with a real run.
  const Invoice draft = invoice_from_template(tpl, business.state_code, tpl.next_run);
  return "Est. draft total \xE2\x89\x88 " + rupee_text(draft.grand_total);
}

void notes_section(Frame& f) {
  text(f.ui, "Notes");
  begin_hscroll(f.ui, "recurring_notes");
  FieldOptions notes;
  notes.width = 400;
  text_field(f.ui, "rec_notes", f.s.form.notes, notes);
  end_hscroll(f.ui);
}

enum class TemplateAction { None, Save, Back };

void template_actions(Frame& f) {
  // action_bar returns the value of the pressed button, which is cast back to TemplateAction, with
  // None meaning no press this frame.
  const auto action = static_cast<TemplateAction>(
      action_bar(f.ui, {{"Save", int(TemplateAction::Save), true, BarLook::Save, {100, 30}},
                        {"Back", int(TemplateAction::Back)}}));
  switch (action) {
    case TemplateAction::None: break;
    // The result is dropped because save_recurring_form reports its outcome on the status lines
    // itself.
    case TemplateAction::Save: (void)save_recurring_form(f.s, f.db); break;
    case TemplateAction::Back: leave_document_editor(f); break;
  }
}

using S = RecurringScreen;

// The editor body, top to bottom; a template has no status, so every section is editable.
constexpr EditorSection<Frame> kRecurringEditorSections[] = {
    {0, false, editor_header<S>},     {8, false, editor_items_heading<S>}, {0, false, editor_lines<S>},
    {0, false, editor_add_line<S>},   {0, false, editor_total_line<S>},    {8, false, notes_section},
    {10, false, editor_actions<S>},
};

// Ties this kind to the shared editor: kRecurringKind validates and stores, recurring_desk exposes
// the screen's state, estimate_line fills the total line and template_actions draws the buttons.
const DocumentEditor<RecurringScreen> kRecurringEditor{
    .scope = "recurring",
    .kind = &kRecurringKind,
    .desk = recurring_desk,
    .reload_list = reload_recurring_list,
    .details_area = "recurring_details",
    .header_grid = "rec_hdr",
    .header_spacing = ImVec2(10, 6),
    .header_rows = header_rows,
    .items_heading = "Line items",
    .total_line = estimate_line,
    .actions = template_actions,
    .sections = kRecurringEditorSections,
};

}  // namespace

// The editor's return value is dropped; the screen stays and is redrawn in the next frame.
void recurring_editor(RecurringScreen& s, Ui& ui, Db& db) { (void)document_editor(kRecurringEditor, s, ui, db, false); }

void recurring_header_grid(Ui& ui, RecurringInvoice& tpl, const std::vector<Party>& customers,
                           const BusinessProfile& business, Id& picked_customer_id) {
  header_row_title(ui, tpl);
  header_row_customer(ui, tpl, customers, business, picked_customer_id);
  header_row_schedule(ui, tpl);
  header_row_discount(ui, tpl);
}

void recurrence_picker(Ui& ui, RecurrenceFrequency& frequency) {
  for (const RecurrenceFrequency f : kFrequencies) {
    // Only the entry matching the current frequency is drawn selected.
    if (selectable(ui, to_text(f), f == frequency)) frequency = f;
  }
}

}  // namespace qv
