#include "ui/recurring/recurring_editor.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "models/conversions.h"
#include "models/money.h"
#include "ui/documents/action_bar.h"
#include "ui/documents/line_grid.h"
#include "ui/documents/party_box.h"
#include "ui/documents/sections.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr std::array<RecurrenceFrequency, 3> kFrequencies = {RecurrenceFrequency::Weekly, RecurrenceFrequency::Monthly,
                                                             RecurrenceFrequency::Quarterly};

constexpr const char* kNoCustomer = "\xE2\x80\x94 Select \xE2\x80\x94";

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
  if (auto chosen = party_box(ui, "rec_cust", customers, picked_customer_id, {}, kNoCustomer, 280)) {
    picked_customer_id = chosen->id;
    tpl.set_party(*chosen, business.state_code);
  }
  caption(ui, "Frequency");
  next_cell();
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
  double days = static_cast<double>(tpl.due_days);
  if (number_field(ui, "rec_due_days", days, {.min = 0, .max = 365, .speed = 1, .format = "%.0f", .width = 80})) {
    tpl.due_days = static_cast<std::int64_t>(days);
  }
}

void header_row_discount(Ui& ui, RecurringInvoice& tpl) {
  next_row();
  caption(ui, "Discount %");
  next_cell();
  number_field(ui, "rec_discount", tpl.discount_percent,
               {.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 80});
}

// The template's line grid: the delete button in the grid itself, no line amounts. Its lines
// are not recomputed as they are edited: the estimate and every invoice made from the template
// recompute them themselves.
constexpr LineGridLook kTemplateLines{
    .area_id = "recurring_line_items",
    .grid_id = "rec_items",
    .product_prefix = "rec_p_",
    .gst_prefix = "rec_g_",
    .field_prefix = "rec_",
    .hsn_head = "HSN",
    .delete_tooltip = "Remove line",
    .quantity = {.min = 0, .max = 1'000'000'000, .speed = 0.1f, .format = "%.2f", .width = 80},
    .rate = {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110},
};

// One frame of the editor, handed to every section.
struct RecurringEditorFrame {
  RecurringScreen& s;
  Ui& ui;
  Db& db;
};

// A pick fills the line at the catalogue price; the last line is never removed.
void lines_section(RecurringEditorFrame& f) {
  section_heading(f.ui, "Line items");
  LineRequests req;
  line_grid(f.ui, kTemplateLines, false, f.s.form.inter_state, f.s.form.items, f.s.products, req);
  apply_line_requests(f.s.form, f.s.products, req, {}, f.s, nullptr, nullptr);
  add_line_button(f.ui, "+ Line", f.s.form.items);
}

void details_section(RecurringEditorFrame& f) {
  begin_hscroll(f.ui, "recurring_details");
  if (begin_grid("rec_hdr", 4, {.striped = false, .spacing = ImVec2(10, 6)})) {
    recurring_header_grid(f.ui, f.s.form, f.s.customers, f.s.business, f.s.picked_customer_id);
    end_grid();
  }
  end_hscroll(f.ui);
}

// The estimate is made afresh every frame: templates are small, and the invoice a run would
// make recomputes every line and the totals itself.
void estimate_section(RecurringEditorFrame& f) {
  const Invoice draft = invoice_from_template(f.s.form, f.s.business.state_code, f.s.form.next_run);
  label(f.ui, ink_text(f.ui, "Est. draft total \xE2\x89\x88 " + rupee_text(draft.grand_total)).make_strong());
}

void notes_section(RecurringEditorFrame& f) {
  text(f.ui, "Notes");
  begin_hscroll(f.ui, "recurring_notes");
  FieldOptions notes;
  notes.width = 400;
  text_field(f.ui, "rec_notes", f.s.form.notes, notes);
  end_hscroll(f.ui);
}

enum class TemplateAction { None, Save, Back };

void buttons_section(RecurringEditorFrame& f) {
  begin_row(f.ui);
  const auto action = static_cast<TemplateAction>(
      action_bar(f.ui, {{"Save", int(TemplateAction::Save), true, BarLook::Save, {100, 30}},
                        {"Back", int(TemplateAction::Back)}}));
  end_row(f.ui);
  switch (action) {
    case TemplateAction::None: break;
    case TemplateAction::Save: (void)save_recurring_form(f.s, f.db); break;
    case TemplateAction::Back: leave_editor(f.s, [&] { reload_recurring(f.s, f.db); }); break;
  }
}

// The editor body, top to bottom; a template has no status, so every section is editable.
constexpr EditorSection<RecurringEditorFrame> kRecurringEditorSections[] = {
    {0, false, details_section}, {8, false, lines_section},   {0, false, estimate_section},
    {8, false, notes_section},   {10, false, buttons_section},
};

}  // namespace

void recurring_editor(RecurringScreen& s, Ui& ui, Db& db) {
  RecurringEditorFrame f{s, ui, db};
  draw_sections<RecurringEditorFrame>(f, ui, false, kRecurringEditorSections);
}

void recurring_header_grid(Ui& ui, RecurringInvoice& tpl, const std::vector<Party>& customers,
                           const BusinessProfile& business, Id& picked_customer_id) {
  header_row_title(ui, tpl);
  header_row_customer(ui, tpl, customers, business, picked_customer_id);
  header_row_schedule(ui, tpl);
  header_row_discount(ui, tpl);
}

void recurrence_picker(Ui& ui, RecurrenceFrequency& frequency) {
  for (const RecurrenceFrequency f : kFrequencies) {
    if (selectable(ui, to_text(f), f == frequency)) frequency = f;
  }
}

}  // namespace qv
