/*
 * Draws a document editor's totals grid against the right edge, and gives every kind one shared
 * way to work out totals from its lines. totals_block shifts the cursor, opens a two-column grid
 * and calls totals_grid. totals_grid draws the discount row first and only then asks the
 * TotalsSource for figures. It passes along whether the discount field changed in this frame, so a
 * kind with stored totals can recalculate before they are shown.
 */
#include "ui/documents/totals.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "models/documents.h"
#include "models/money.h"
#include "ui/kit/grid.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

void total_row(Ui& ui, std::string_view caption, const std::string& value) {
  next_row();
  text_cell(ui, caption, 100);
  text_cell(ui, value, 100);
}

void totals_grid(Ui& ui, const TotalsLook& look, bool read_only, double* discount_percent,
                 const TotalsSource& totals) {
  bool discount_changed = false;
  if (discount_percent) {
    next_row();
    text_cell(ui, "Discount %", 100);
    if (read_only) {
      text_cell(ui, format_value("%.1f%%", *discount_percent), 100);
    } else {
      next_cell(100);
      discount_changed = number_field(ui, look.discount_id, *discount_percent,
                                      {.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 90});
    }
  }
  const FormTotals t = totals(discount_changed);
  // A discount under half a paisa counts as none, so a discount that rounds to ₹0.00 gets no row
  // at all.
  if (t.discount_amount > 0.005) total_row(ui, "Discount", "−" + rupee_text(t.discount_amount));
  total_row(ui, "Taxable amount", rupee_text(t.taxable));
  // Inter-state documents show a single IGST row, and all others show the tax split into CGST and
  // SGST rows.
  if (t.inter_state) {
    total_row(ui, "IGST", rupee_text(t.igst));
  } else {
    total_row(ui, "CGST", rupee_text(t.cgst));
    total_row(ui, "SGST", rupee_text(t.sgst));
  }
  next_row();
  StyledText grand = styled("Grand Total").sized(16).make_strong();
  if (!ui.dark) grand.colored(kInk);
  text_cell(ui, grand, 100);
  text_cell(ui, ink_text(ui, rupee_text(t.grand)).sized(16).make_strong(), 100);
}

}  // namespace

FormTotals estimate_totals(const std::vector<LineItem>& lines, double discount_percent, bool inter_state) {
  // The invoice's own arithmetic, on a scratch invoice: one rule for every kind.
  Invoice scratch;
  scratch.items = lines;
  scratch.discount_percent = discount_percent;
  scratch.inter_state = inter_state;
  scratch.recalculate();
  // Null member pointers are not passed here: the scratch invoice carries its own discount amount
  // and inter-state flag.
  return stored_totals(scratch, &Invoice::discount_amount, &Invoice::inter_state);
}

void totals_block(Ui& ui, const TotalsLook& look, bool read_only, double* discount_percent,
                  const TotalsSource& totals) {
  // This pushes the 300-point block to the right edge. For example, 812.3 points available gives
  // 512.3, which rounds to the nearest 1/32 as 512.3125, and a region narrower than 300 points
  // gives no push.
  const float push = std::round(std::max(ImGui::GetContentRegionAvail().x - 300.0f, 0.0f) * 32.0f) / 32.0f;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + push);
  if (begin_grid(look.grid_id, 2, {.striped = false, .spacing = ImVec2(24, 4)})) {
    totals_grid(ui, look, read_only, discount_percent, totals);
    end_grid();
  }
}

}  // namespace qv
