/*
 * Draws the invoice's line items as two grids side by side, a horizontally scrolling grid of line
 * fields and amounts and a narrow column of line totals with delete buttons, then "+ Add line" and
 * the totals grid. Field edits are written straight into the lines, but a product pick, a line
 * removal and the need to recalculate are only recorded in InvoiceLineRequests while the grids are
 * drawn. apply_invoice_line_requests carries them out after both grids, so no line is erased or
 * replaced while the grids still walk the vector. Both grids draw only the visible rows at the
 * same row height, which keeps each line's total level with its fields.
 */
#include "ui/invoices/invoice_lines.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "db/parties.h"
#include "models/line_price.h"
#include "ui/kit/grid.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {


// Width kept on the right for the summary grid; narrower when read-only because that grid then has
// one column and no delete button.
constexpr float kSummaryWidth = 126.0f;
constexpr float kReadOnlySummaryWidth = 86.0f;
// Minimum width passed to every cell of the item grid.
constexpr float kItemsColumnMin = 40.0f;
// Both grids of the row give every line this height, so their rows stay level; it is the
// height of the delete button beside each line.
constexpr float kLineRowHeight = kMinInteractHeight;

// The head rows of both grids are as high as a framed widget, whatever their cells hold.
float head_row_height() { return ImGui::GetFrameHeight(); }

// Gives each line's widgets their own id, e.g. "inv_qty_" and 2 give "inv_qty_2".
std::string row_id(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }

// Fields that feed the amounts (quantity, rate, discount, GST) set lines_changed so the form is
// recalculated after the grid; HSN/SAC and unit do not, as they take no part in the arithmetic.
void editable_line_cells(Ui& ui, std::size_t i, LineItem& line, const std::vector<Product>& products,
                         InvoiceLineRequests& req) {
  next_cell(kItemsColumnMin);
  if (begin_combo(ui, row_id("prod_pick_", i), product_combo_text(products, line.product_id, line.description),
                  180)) {
    // The pick is applied after the grid; the line itself does not change in this frame.
    product_picker(ui, products, line.product_id, line.description, req.pending_pick, i);
    end_combo(ui);
  }

  next_cell(kItemsColumnMin);
  FieldOptions hsn;
  hsn.width = 70;
  text_field(ui, row_id("inv_hsn_", i), line.hsn_sac, hsn);

  next_cell(kItemsColumnMin);
  if (number_field(ui, row_id("inv_qty_", i), line.quantity,
                               {.min = 0.001, .max = 1'000'000, .speed = 0.5f, .format = "%.2f", .width = 80}))
    req.lines_changed = true;

  next_cell(kItemsColumnMin);
  FieldOptions unit;
  unit.width = 50;
  text_field(ui, row_id("inv_unit_", i), line.unit, unit);

  next_cell(kItemsColumnMin);
  if (number_field(ui, row_id("inv_rate_", i), line.unit_price,
                               {.min = 0, .max = 1'000'000'000, .speed = 1.0f, .format = "₹%.2f", .width = 110}))
    req.lines_changed = true;

  next_cell(kItemsColumnMin);
  if (number_field(ui, row_id("inv_disc_", i), line.discount_percent,
                               {.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 64}))
    req.lines_changed = true;

  next_cell(kItemsColumnMin);
  // gst_rate_combo reports no change, so the rate is compared before and after; 18 changed to 12
  // differs by 6, far above epsilon.
  const double rate_before = line.gst_rate;
  gst_rate_combo(ui, row_id("item_gst_", i), line.gst_rate);
  if (std::fabs(line.gst_rate - rate_before) > std::numeric_limits<double>::epsilon()) req.lines_changed = true;
}

// The same seven columns as the editable row, as plain text, with the description in place of the
// product combo.
void read_only_line_cells(Ui& ui, const LineItem& line) {
  text_cell(ui, line.description, kItemsColumnMin);
  text_cell(ui, line.hsn_sac, kItemsColumnMin);
  text_cell(ui, format_value("%.2f", line.quantity), kItemsColumnMin);
  text_cell(ui, line.unit, kItemsColumnMin);
  text_cell(ui, format_value("%.2f", line.unit_price), kItemsColumnMin);
  text_cell(ui, format_value("%.1f", line.discount_percent), kItemsColumnMin);
  text_cell(ui, format_value("%.0f%%", line.gst_rate), kItemsColumnMin);
}

// The stored amounts; a line changed in this frame shows its new ones from the next frame on.
void amount_cells(Ui& ui, const LineItem& line, bool inter_state) {
  text_cell(ui, format_value("%.2f", line.taxable_amount), kItemsColumnMin);
  if (inter_state) {
    text_cell(ui, format_value("%.2f", line.igst), kItemsColumnMin);
    // An empty cell keeps the row at 11 cells: the number, seven line cells, taxable, then either
    // IGST and a blank or CGST and SGST.
    text_cell(ui, "", kItemsColumnMin);
  } else {
    text_cell(ui, format_value("%.2f", line.cgst), kItemsColumnMin);
    text_cell(ui, format_value("%.2f", line.sgst), kItemsColumnMin);
  }
}

// The left part of the line-items row: a child area of a fixed width, as high as its content
// was on the previous frame, holding the horizontally scrolling grid.
void line_grid_area(Ui& ui, float width, bool read_only, bool inter_state, std::vector<LineItem>& lines,
                    const std::vector<Product>& products, InvoiceLineRequests& requests) {
  // The child's height is kept in ImGui's state storage and measured after drawing, so it lags one
  // frame; the first frame uses one framed row's height.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID("invoice_line_items#area");
  const float height = storage->GetFloat(key, ImGui::GetFrameHeightWithSpacing());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  // ImGui treats a zero child size as "fill the remaining space", so a width squeezed to 0 is
  // raised to 1.
  ImGui::BeginChild("invoice_line_items_area", ImVec2(std::max(width, 1.0f), height), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar();
  begin_hscroll(ui, "invoice_line_items");
  if (begin_grid("inv_items", 11, {.striped = true, .spacing = ImVec2(6, 4)})) {
    invoice_items_grid(ui, read_only, inter_state, lines, products, requests);
    end_grid();
  }
  end_hscroll(ui);
  // Height of what was drawn in the child, stored for the next frame; kept at least 1 for the same
  // reason as the width.
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  storage->SetFloat(key, std::max(1.0f, w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y));
  ImGui::EndChild();
}

// The customer's special price is looked up only when the form has a customer; otherwise
// apply_product_pick gets nullopt.
void pick_product(InvoicesScreen& s, Db& db, std::size_t index, Id product_id) {
  auto product = std::find_if(s.products.begin(), s.products.end(), [&](const Product& p) { return p.id == product_id; });
  if (product == s.products.end()) return;  // gone from the list since it was drawn
  Invoice& inv = s.form;
  apply_product_pick(inv, index, *product, inv.customer_id ? customer_price(db, *inv.customer_id, product_id) : std::nullopt);
}

void remove_line(InvoicesScreen& s, std::size_t index) {
  Invoice& inv = s.form;
  // Checked before the index, so a one-line invoice always gets the error, whatever index was
  // asked for.
  if (inv.items.size() <= 1) {
    s.error = "Invoice must have at least one line item.";
    return;
  }
  // A stale index from an earlier draw is ignored.
  if (index >= inv.items.size()) return;
  inv.items.erase(inv.items.begin() + static_cast<std::ptrdiff_t>(index));
  // The removed line's amounts must leave the totals.
  inv.recalculate();
}

void total_row(Ui& ui, std::string_view caption, const std::string& value) {
  next_row();
  text_cell(ui, caption, 100);
  text_cell(ui, value, 100);
}

}  // namespace

// Drawn first, then applied in the same frame, so the changes are in the form before the later
// sections read it.
void invoice_line_items_section(InvoiceEditorFrame& f) {
  invoice_line_items_row(f.ui, f.read_only, f.s.form.inter_state, f.s.form.items, f.s.products, f.lines);
  apply_invoice_line_requests(f.s, f.db, f.lines);
}

void invoice_add_line_section(InvoiceEditorFrame& f) {
  // The new line's amounts are all 0: nothing to recalculate.
  if (button(f.ui, "+ Add line")) f.s.form.items.push_back(LineItem{});
}

void invoice_totals_section(InvoiceEditorFrame& f) {
  // Pushes the 300-wide totals to the right, snapped to 1/32 pixel: with 700.4 available, 400.4 ×
  // 32 = 12812.8 rounds to 12813, giving 400.40625; under 300 available the push is 0.
  const float push = std::round(std::max(ImGui::GetContentRegionAvail().x - 300.0f, 0.0f) * 32.0f) / 32.0f;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + push);
  if (begin_grid("inv_totals", 2, {.striped = false, .spacing = ImVec2(24, 4)})) {
    invoice_totals_grid(f.ui, f.read_only, f.s.form);
    end_grid();
  }
}

void invoice_line_items_row(Ui& ui, bool read_only, bool inter_state, std::vector<LineItem>& lines,
                            const std::vector<Product>& products, InvoiceLineRequests& requests) {
  // The 2 matches the gap given to SameLine below: with 1000 available and editable, the line grid
  // gets 1000 − 126 − 2 = 872.
  const float summary = read_only ? kReadOnlySummaryWidth : kSummaryWidth;
  const float left = std::max(ImGui::GetContentRegionAvail().x - summary - 2.0f, 0.0f);
  ImGui::BeginGroup();
  line_grid_area(ui, left, read_only, inter_state, lines, products, requests);
  ImGui::SameLine(0, 2.0f);
  // Total only when read-only; total and delete button when editable.
  if (begin_grid("inv_item_summary", read_only ? 1 : 2, {.striped = false, .spacing = ImVec2(4, 4)})) {
    invoice_item_summary_grid(ui, read_only, lines, requests.remove_line);
    end_grid();
  }
  ImGui::EndGroup();
}

void invoice_items_grid(Ui& ui, bool read_only, bool inter_state, std::vector<LineItem>& lines,
                        const std::vector<Product>& products, InvoiceLineRequests& requests) {
  next_row(head_row_height());
  for (const char* head : {"#", "Product", "HSN/SAC", "Qty", "Unit", "Rate", "Disc%", "GST%", "Taxable"}) {
    head_cell(ui, head, kItemsColumnMin);
  }
  if (inter_state) {
    head_cell(ui, "IGST", kItemsColumnMin);
    head_cell(ui, "", kItemsColumnMin);
  } else {
    head_cell(ui, "CGST", kItemsColumnMin);
    head_cell(ui, "SGST", kItemsColumnMin);
  }
  // visible_rows with kLineRowHeight is also used by the summary grid, so both skip and draw the
  // same lines.
  visible_rows(lines.size(), kLineRowHeight, [&](std::size_t i) {
    LineItem& line = lines[i];
    // Lines are numbered from 1 for display.
    text_cell(ui, std::to_string(i + 1), kItemsColumnMin);
    if (read_only) read_only_line_cells(ui, line);
    else editable_line_cells(ui, i, line, products, requests);
    amount_cells(ui, line, inter_state);
  });
}

void invoice_item_summary_grid(Ui& ui, bool read_only, const std::vector<LineItem>& lines,
                               std::optional<std::size_t>& remove_line) {
  next_row(head_row_height());
  head_cell(ui, "Total");
  // Empty head cell over the delete-button column.
  if (!read_only) text_cell(ui, "");
  visible_rows(lines.size(), kLineRowHeight, [&](std::size_t i) {
    text_cell(ui, ink_text(ui, format_value("%.2f", lines[i].line_total)).make_strong());
    if (!read_only) {
      next_cell();
      // Only recorded; the line is erased by apply_invoice_line_requests after drawing.
      if (delete_icon_button(ui, "Delete this line item")) remove_line = i;
    }
  });
}

// The pick runs before the removal because its index was taken before any line was erased; the
// recalculation runs last so it sees both.
void apply_invoice_line_requests(InvoicesScreen& s, Db& db, const InvoiceLineRequests& requests) {
  if (requests.pending_pick) pick_product(s, db, requests.pending_pick->first, requests.pending_pick->second);
  if (requests.remove_line) remove_line(s, *requests.remove_line);
  if (requests.lines_changed) s.form.recalculate();
}

void invoice_totals_grid(Ui& ui, bool read_only, Invoice& inv) {
  next_row();
  text_cell(ui, "Discount %", 100);
  if (read_only) {
    text_cell(ui, format_value("%.1f%%", inv.discount_percent), 100);
  } else {
    next_cell(100);
    // Recalculated at once, so the totals below already show the new discount in this frame.
    if (number_field(ui, "inv_discount", inv.discount_percent,
                                 {.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 90}))
      inv.recalculate();
  }
  // Hidden unless it shows as at least 0.01 at two decimals: 0.004 is hidden, 0.006 appears as
  // 0.01.
  if (inv.discount_amount > 0.005) total_row(ui, "Discount", "−" + rupee_text(inv.discount_amount));
  total_row(ui, "Taxable amount", rupee_text(inv.taxable_total));
  if (inv.inter_state) {
    total_row(ui, "IGST", rupee_text(inv.igst_total));
  } else {
    total_row(ui, "CGST", rupee_text(inv.cgst_total));
    total_row(ui, "SGST", rupee_text(inv.sgst_total));
  }
  next_row();
  StyledText grand = styled("Grand Total").sized(16).make_strong();
  // Light theme only; the dark theme keeps the default text colour.
  if (!ui.dark) grand.colored(kInk);
  text_cell(ui, grand, 100);
  text_cell(ui, ink_text(ui, rupee_text(inv.grand_total)).sized(16).make_strong(), 100);
}

}  // namespace qv
