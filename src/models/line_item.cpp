#include "models/line_item.h"

#include <cmath>

#include "models/money.h"
#include "platform/text.h"

namespace qv {

void LineItem::recalculate(bool inter_state) {
  discount_percent = clamp_percent(discount_percent);
  // A rate that is not a number would turn every amount into NaN; it counts as no tax.
  if (!std::isfinite(gst_rate)) gst_rate = 0;
  taxable_amount = round2(round2(quantity * unit_price) * (1 - discount_percent / 100));
  const double tax = round2((gst_rate * taxable_amount) / 100);
  if (inter_state) {
    igst = tax;
    cgst = 0;
    sgst = 0;
  } else {
    // Each half is rounded on its own, so CGST + SGST may exceed the tax by a paisa.
    cgst = round2(tax * 0.5);
    sgst = round2(tax * 0.5);
    igst = 0;
  }
  line_total = ((taxable_amount + cgst) + sgst) + igst;
}

bool is_blank_line(const LineItem& line) { return is_blank(line.description); }

bool has_described_line(const std::vector<LineItem>& lines) {
  for (const LineItem& l : lines) {
    if (!is_blank_line(l)) return true;
  }
  return false;
}

}  // namespace qv
