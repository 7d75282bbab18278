/*
 * Draws a document's line items as an ImGui grid for one frame and records the clicks that need
 * follow-up in a LineRequests rather than changing the line list. Without a summary id, the whole
 * grid scrolls sideways and has a delete column as its last. With one, the items grid sits in a
 * fixed-width child area on the left and a pinned grid of line totals and delete buttons sits on
 * its right. Both grids list the same rows at the same row height, so each total stays beside its
 * line. Text and number fields edit the lines in place, whereas product picks and deletions are
 * left for the caller to apply.
 */
#include "ui/documents/line_grid.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "models/line_filters.h"
#include "ui/kit/grid.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// The least width of the pinned totals column when editable, where it also holds each line's
// delete button; the read-only width has no button to fit.
constexpr float kSummaryWidth = 126.0f;
constexpr float kReadOnlySummaryWidth = 86.0f;
constexpr float kItemsColumnMin = 40.0f;
// Between the sideways lines and the pinned totals beside them: a figure cut at the lines' edge
// stands clear of the total, so the two do not read as one.
constexpr float kPinnedGap = 12.0f;
// Both grids of the row give every line this height, so their rows stay level; it is the
// height of the delete button beside each line.
constexpr float kLineRowHeight = kMinInteractHeight;

// The head rows of both grids are as high as a framed widget, whatever their cells hold.
float head_row_height() { return ImGui::GetFrameHeight(); }

std::string row_id(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }
// A line's discount %, as its field shows it (the read-only cell is the kind's own).
constexpr NumberSpec kLineDiscount{.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 64};

std::string field_id(const LineGridLook& look, const char* field, std::size_t i) {
  return std::string(look.field_prefix) + field + std::to_string(i);
}

bool has(const LineGridLook& look, LineColumns c) { return (look.columns & c) != 0; }

// Must equal the number of cells items_grid lays in each row. For example, with the number and
// unit columns, no discount and no summary id: 6 - 1 + 1 + 1 + 1 = 8.
int column_count(const LineGridLook& look) {
  int n = 6;  // product, HSN, quantity, rate, discount, GST rate
  if (has(look, kLineNoDiscountColumn)) --n;
  if (has(look, kLineTotalColumn)) ++n;
  if (has(look, kLineNumberColumn)) ++n;
  if (has(look, kLineUnitColumn)) ++n;
  if (has(look, kLineTaxableColumn)) ++n;
  if (has(look, kLineTaxColumns)) n += 2;
  if (!look.summary_id) ++n;  // the delete button's column
  return n;
}

void editable_line_cells(Ui& ui, const LineGridLook& look, std::size_t i, LineItem& line,
                         const std::vector<Product>& products, LineRequests& req) {
  next_cell(kItemsColumnMin);
  // The closed combo shows product_combo_text for the line's product id and description.
  if (begin_combo(ui, row_id(look.product_prefix, i),
                  product_combo_text(products, line.product_id, line.description), 180)) {
    // The pick is applied after the grid; the line itself does not change in this frame.
    product_picker(ui, products, line.product_id, line.description, req.pending_pick, i);
    end_combo(ui);
  }

  next_cell(kItemsColumnMin);
  FieldOptions hsn;
  hsn.width = look.hsn_width;
  // HSN and unit edits change the line in place but leave lines_changed unset, so no recalculation
  // follows them.
  text_field(ui, field_id(look, "hsn_", i), line.hsn_sac, hsn);

  next_cell(kItemsColumnMin);
  if (number_field(ui, field_id(look, "qty_", i), line.quantity, look.quantity))
    req.lines_changed = true;

  if (has(look, kLineUnitColumn)) {
    next_cell(kItemsColumnMin);
    FieldOptions unit;
    unit.width = 50;
    text_field(ui, field_id(look, "unit_", i), line.unit, unit);
  }

  next_cell(kItemsColumnMin);
  if (number_field(ui, field_id(look, "rate_", i), line.unit_price, look.rate))
    req.lines_changed = true;

  if (!has(look, kLineNoDiscountColumn)) {
    next_cell(kItemsColumnMin);
    if (number_field(ui, field_id(look, "disc_", i), line.discount_percent, kLineDiscount))
      req.lines_changed = true;
  }

  next_cell(kItemsColumnMin);
  // The combo's return value is not used. Instead, the rate is compared before and after, and a
  // difference larger than epsilon flags the line as changed.
  const double rate_before = line.gst_rate;
  gst_rate_combo(ui, row_id(look.gst_prefix, i), line.gst_rate);
  if (std::fabs(line.gst_rate - rate_before) > std::numeric_limits<double>::epsilon()) req.lines_changed = true;
}

// Lays the same cells in the same order as editable_line_cells, so the column count holds either
// way. The GST rate is shown as a whole percent, for example 18 as "18%".
void read_only_line_cells(Ui& ui, const LineGridLook& look, const LineItem& line) {
  text_cell(ui, line.description, kItemsColumnMin);
  text_cell(ui, line.hsn_sac, kItemsColumnMin);
  text_cell(ui, format_value(look.quantity.format, line.quantity), kItemsColumnMin);
  if (has(look, kLineUnitColumn)) text_cell(ui, line.unit, kItemsColumnMin);
  text_cell(ui, format_value(look.read_only_rate, line.unit_price), kItemsColumnMin);
  if (!has(look, kLineNoDiscountColumn))
    text_cell(ui, format_value(look.read_only_discount, line.discount_percent), kItemsColumnMin);
  text_cell(ui, format_value("%.0f%%", line.gst_rate), kItemsColumnMin);
}

void amount_cells(Ui& ui, const LineGridLook& look, const LineItem& line, bool inter_state) {
  if (has(look, kLineTaxableColumn)) text_cell(ui, format_value("%.2f", line.taxable_amount), kItemsColumnMin);
  if (!has(look, kLineTaxColumns)) return;
  // An inter-state line shows IGST in the first tax column and leaves the second blank, so the
  // column count stays the same whether or not the document is inter-state.
  if (inter_state) {
    text_cell(ui, format_value("%.2f", line.igst), kItemsColumnMin);
    text_cell(ui, "", kItemsColumnMin);
  } else {
    text_cell(ui, format_value("%.2f", line.cgst), kItemsColumnMin);
    text_cell(ui, format_value("%.2f", line.sgst), kItemsColumnMin);
  }
}

void items_grid(Ui& ui, const LineGridLook& look, bool read_only, bool inter_state, std::vector<LineItem>& lines,
                const std::vector<Product>& products, LineRequests& requests) {
  // The head row is drawn first, and its cells follow the same order as the line cells below it.
  next_row(head_row_height());
  if (has(look, kLineNumberColumn)) head_cell(ui, "#", kItemsColumnMin);
  head_cell(ui, "Product", kItemsColumnMin);
  head_cell(ui, look.hsn_head, kItemsColumnMin);
  head_cell(ui, "Qty", kItemsColumnMin);
  if (has(look, kLineUnitColumn)) head_cell(ui, "Unit", kItemsColumnMin);
  head_cell(ui, "Rate", kItemsColumnMin);
  if (!has(look, kLineNoDiscountColumn)) head_cell(ui, "Disc%", kItemsColumnMin);
  head_cell(ui, "GST%", kItemsColumnMin);
  if (has(look, kLineTaxableColumn)) head_cell(ui, "Taxable", kItemsColumnMin);
  if (has(look, kLineTaxColumns)) {
    head_cell(ui, inter_state ? "IGST" : "CGST", kItemsColumnMin);
    head_cell(ui, inter_state ? "" : "SGST", kItemsColumnMin);
  }
  if (has(look, kLineTotalColumn)) head_cell(ui, "Total", kItemsColumnMin);
  if (!look.summary_id) head_cell(ui, "", kItemsColumnMin);
  // The summary grid passes the same line count and row height to visible_rows, which keeps its
  // rows level with these.
  visible_rows(lines.size(), kLineRowHeight, [&](std::size_t i) {
    LineItem& line = lines[i];
    if (has(look, kLineNumberColumn)) text_cell(ui, std::to_string(i + 1), kItemsColumnMin);
    if (read_only) read_only_line_cells(ui, look, line);
    else editable_line_cells(ui, look, i, line, products, requests);
    amount_cells(ui, look, line, inter_state);
    if (has(look, kLineTotalColumn)) text_cell(ui, format_value("%.2f", line.line_total), kItemsColumnMin);
    if (!look.summary_id) {
      next_cell(kItemsColumnMin);
      // Scopes the button's id by line index so every row's delete button is distinct. When
      // read-only, the cell stays empty but still fills its column.
      IdScope scope(ui, row_id("line_delete_", i));
      if (!read_only && delete_icon_button(ui, look.delete_tooltip)) requests.remove_line = i;
    }
  });
}

// One column of totals when read-only, or two with the delete buttons, matching the column count
// line_grid opens it with.
void summary_grid(Ui& ui, const LineGridLook& look, bool read_only, const std::vector<LineItem>& lines,
                  std::optional<std::size_t>& remove_line) {
  next_row(head_row_height());
  head_cell(ui, "Total");
  // An empty head cell over the delete column.
  if (!read_only) text_cell(ui, "");
  visible_rows(lines.size(), kLineRowHeight, [&](std::size_t i) {
    text_cell(ui, ink_text(ui, format_value("%.2f", lines[i].line_total)).make_strong());
    if (!read_only) {
      next_cell();
      if (delete_icon_button(ui, look.delete_tooltip)) remove_line = i;
    }
  });
}

// A child area of a fixed width, as high as its content was on the previous frame, holding the
// horizontally scrolling grid.
void line_grid_area(Ui& ui, const LineGridLook& look, float width, bool read_only, bool inter_state,
                    std::vector<LineItem>& lines, const std::vector<Product>& products, LineRequests& requests) {
  // The child must be sized before its content is laid out, so its height is kept in ImGui's state
  // storage under a key made from area_id. The first frame falls back to one framed row with
  // spacing.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const std::string area = std::string(look.area_id) + "_area";
  const ImGuiID key = ImGui::GetID((std::string(look.area_id) + "#area").c_str());
  const float height = storage->GetFloat(key, ImGui::GetFrameHeightWithSpacing());
  // Zero padding puts the grid flush with the area's edge. The style is popped once the child has
  // begun, so it does not reach the grid's own cells.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  // The left width can come out as 0 when the pinned column takes all the room; the floor of 1
  // keeps the size positive.
  begin_child_area(area, ImVec2(std::max(width, 1.0f), height),
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar();
  begin_hscroll(ui, look.area_id);
  if (begin_grid(look.grid_id, column_count(look), {.striped = true, .spacing = ImVec2(6, 4)})) {
    items_grid(ui, look, read_only, inter_state, lines, products, requests);
    end_grid();
  }
  end_hscroll(ui);
  // Out of sight, the area laid nothing out: it keeps the height it had.
  if (auto laid_out = laid_out_height()) storage->SetFloat(key, std::max(1.0f, *laid_out));
  ImGui::EndChild();
}

}  // namespace

void line_grid(Ui& ui, const LineGridLook& look, bool read_only, bool inter_state, std::vector<LineItem>& lines,
               const std::vector<Product>& products, LineRequests& requests) {
  // Without a side grid, the items grid alone scrolls sideways and carries its own delete column.
  if (!look.summary_id) {
    begin_hscroll(ui, look.area_id);
    if (begin_grid(look.grid_id, column_count(look), {.striped = true, .spacing = ImVec2(6, 4)})) {
      items_grid(ui, look, read_only, inter_state, lines, products, requests);
      end_grid();
    }
    end_hscroll(ui);
    return;
  }
  // A total wider than the usual room widens the pinned column, so the line's delete beside it
  // stays on the page; the sideways grid gives way instead.
  float widest = 0;
  // Measures each total in the same strong ink the summary grid draws it in.
  for (const LineItem& l : lines)
    widest = std::max(widest, text_size(ui, ink_text(ui, format_value("%.2f", l.line_total)).make_strong()).x);
  // For example, read-only with a widest total of 120: room = 120 + 0 + 16 = 136, which is above
  // 86, so the pinned column is 136 wide.
  const float room = widest + (read_only ? 0.0f : kMinInteractHeight + 4.0f) + 16.0f;
  const float summary = std::max(read_only ? kReadOnlySummaryWidth : kSummaryWidth, room);
  // The items area gets what the pinned column and the gap leave, never less than 0.
  const float left = std::max(ImGui::GetContentRegionAvail().x - summary - kPinnedGap, 0.0f);
  // The group makes the two grids a single item for whatever the caller lays out next.
  ImGui::BeginGroup();
  line_grid_area(ui, look, left, read_only, inter_state, lines, products, requests);
  ImGui::SameLine(0, kPinnedGap);
  // One column when read-only (totals only), two when editable (totals and delete buttons).
  if (begin_grid(look.summary_id, read_only ? 1 : 2, {.striped = false, .spacing = ImVec2(4, 4)})) {
    summary_grid(ui, look, read_only, lines, requests.remove_line);
    end_grid();
  }
  ImGui::EndGroup();
}

// A linear search by id.
const Product* find_product(const std::vector<Product>& products, Id id) {
  auto it = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.id == id; });
  return it == products.end() ? nullptr : &*it;
}

// Blank lines go first. If none remain, a default line is put back so the grid still has a row,
// the error is set, and false tells the caller not to save.
bool keep_saved_lines(std::vector<LineItem>& lines, StatusLines& status, const char* error) {
  drop_blank_lines(lines);
  if (!lines.empty()) return true;
  lines.push_back(LineItem{});
  status.error = error;
  return false;
}

void add_line_button(Ui& ui, const char* caption, std::vector<LineItem>& lines) {
  // A line is appended only on the frame the button is clicked.
  if (button(ui, caption)) lines.push_back(LineItem{});
}

}  // namespace qv
