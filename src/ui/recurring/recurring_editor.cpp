#include "ui/recurring/recurring_editor.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "models/conversions.h"
#include "models/money.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr std::array<RecurrenceFrequency, 3> kFrequencies = {RecurrenceFrequency::Weekly, RecurrenceFrequency::Monthly,
                                                             RecurrenceFrequency::Quarterly};

std::string customer_box_text(const std::vector<Party>& customers, Id picked) {
  auto it = std::find_if(customers.begin(), customers.end(), [&](const Party& p) { return p.id == picked; });
  return picked != 0 && it != customers.end() ? it->name : "\xE2\x80\x94 Select \xE2\x80\x94";
}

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
  if (begin_combo(ui, "rec_cust", customer_box_text(customers, picked_customer_id), 280)) {
    recurring_customer_picker(ui, tpl, customers, business, picked_customer_id);
    end_combo(ui);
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

// What the line grid asks for while it is drawn; applied right after it.
struct TemplateLineRequests {
  PendingPick pick;                   // (line index, product id) from a product box
  std::optional<std::size_t> remove;  // a line's delete button
};

std::string row_id(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }

// A template's line amounts are not recomputed as it is edited: the estimate and every invoice
// made from it recompute the lines themselves.
void template_line_cells(Ui& ui, std::size_t i, LineItem& line, const std::vector<Product>& products,
                         TemplateLineRequests& req) {
  next_cell();
  if (begin_combo(ui, row_id("rec_p_", i), product_combo_text(products, line.product_id, line.description), 180)) {
    product_picker(ui, products, line.product_id, line.description, req.pick, i);
    end_combo(ui);
  }
  next_cell();
  FieldOptions hsn;
  hsn.width = 70;
  text_field(ui, row_id("rec_hsn_", i), line.hsn_sac, hsn);
  next_cell();
  number_field(ui, row_id("rec_qty_", i), line.quantity,
               {.min = 0, .max = 1'000'000'000, .speed = 0.1f, .format = "%.2f", .width = 80});
  next_cell();
  number_field(ui, row_id("rec_rate_", i), line.unit_price,
               {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "\xE2\x82\xB9%.2f", .width = 110});
  next_cell();
  number_field(ui, row_id("rec_disc_", i), line.discount_percent,
               {.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 64});
  next_cell();
  gst_rate_combo(ui, row_id("rec_g_", i), line.gst_rate);
  next_cell();
  if (delete_icon_button(ui, "Remove line")) req.remove = i;
}

void recurring_items_grid(Ui& ui, std::vector<LineItem>& lines, const std::vector<Product>& products,
                          TemplateLineRequests& req) {
  head_row(ui, {"Product", "HSN", "Qty", "Rate", "Disc%", "GST%", ""});
  visible_rows(lines.size(), kMinInteractHeight,
               [&](std::size_t i) { template_line_cells(ui, i, lines[i], products, req); });
}

void apply_template_line_requests(RecurringInvoice& tpl, const std::vector<Product>& products,
                                  const TemplateLineRequests& req) {
  if (req.pick) {
    auto it = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.id == req.pick->second; });
    if (it != products.end()) tpl.apply_product(req.pick->first, *it);
  }
  // The last line is never removed: a template always has one line to fill.
  if (req.remove && tpl.items.size() > 1 && *req.remove < tpl.items.size()) {
    tpl.items.erase(tpl.items.begin() + static_cast<std::ptrdiff_t>(*req.remove));
  }
}

void recurring_lines_section(RecurringScreen& s, Ui& ui) {
  TemplateLineRequests req;
  begin_hscroll(ui, "recurring_line_items");
  if (begin_grid("rec_items", 7, {.striped = true, .spacing = ImVec2(6, 4)})) {
    recurring_items_grid(ui, s.form.items, s.products, req);
    end_grid();
  }
  end_hscroll(ui);
  apply_template_line_requests(s.form, s.products, req);
  if (button(ui, "+ Line")) s.form.items.push_back(LineItem{});
}

void details_section(RecurringScreen& s, Ui& ui) {
  begin_hscroll(ui, "recurring_details");
  if (begin_grid("rec_hdr", 4, {.striped = false, .spacing = ImVec2(10, 6)})) {
    recurring_header_grid(ui, s.form, s.customers, s.business, s.picked_customer_id);
    end_grid();
  }
  end_hscroll(ui);
}

// The estimate is made afresh every frame: templates are small, and the invoice a run would
// make recomputes every line and the totals itself.
void estimate_section(RecurringScreen& s, Ui& ui) {
  const Invoice draft = invoice_from_template(s.form, s.business.state_code, s.form.next_run);
  label(ui, ink_text(ui, "Est. draft total \xE2\x89\x88 " + rupee_text(draft.grand_total)).make_strong());
}

void notes_section(RecurringScreen& s, Ui& ui) {
  space(ui, 8);
  text(ui, "Notes");
  begin_hscroll(ui, "recurring_notes");
  FieldOptions notes;
  notes.width = 400;
  text_field(ui, "rec_notes", s.form.notes, notes);
  end_hscroll(ui);
}

void buttons_section(RecurringScreen& s, Ui& ui, Db& db) {
  space(ui, 10);
  begin_row(ui);
  const bool save = primary_button(ui, "Save", {100, 30});
  const bool back = button(ui, "Back");
  end_row(ui);
  if (save) (void)save_recurring_form(s, db);
  if (back) {
    s.editing = false;
    reload_recurring(s, db);
  }
}

}  // namespace

void recurring_editor(RecurringScreen& s, Ui& ui, Db& db) {
  details_section(s, ui);
  space(ui, 8);
  section_heading(ui, "Line items");
  recurring_lines_section(s, ui);
  estimate_section(s, ui);
  notes_section(s, ui);
  buttons_section(s, ui, db);
}

void recurring_header_grid(Ui& ui, RecurringInvoice& tpl, const std::vector<Party>& customers,
                           const BusinessProfile& business, Id& picked_customer_id) {
  header_row_title(ui, tpl);
  header_row_customer(ui, tpl, customers, business, picked_customer_id);
  header_row_schedule(ui, tpl);
  header_row_discount(ui, tpl);
}

void recurring_customer_picker(Ui& ui, RecurringInvoice& tpl, const std::vector<Party>& customers,
                               const BusinessProfile& business, Id& picked_customer_id) {
  Party chosen;
  chosen.id = -1;  // stays -1 unless a row is clicked
  party_picker(ui, customers, picked_customer_id, chosen);
  if (chosen.id == -1) return;
  picked_customer_id = chosen.id;
  tpl.set_party(chosen, business.state_code);
}

void recurrence_picker(Ui& ui, RecurrenceFrequency& frequency) {
  for (const RecurrenceFrequency f : kFrequencies) {
    if (selectable(ui, to_text(f), f == frequency)) frequency = f;
  }
}

}  // namespace qv
