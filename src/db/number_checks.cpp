/*
 * Refuses a NaN, infinite or out-of-range number before a store writes it. check_line_numbers
 * checks lines in order, four fields each, and stops at the first bad one.
 */
#include "db/number_checks.h"

#include <cmath>

namespace qv {

Result<void> check_number(std::string_view field, double value) {
  if (std::isfinite(value) && std::fabs(value) <= kLargestNumber) return {};
  return fail(std::string(field) + " must be a number between -1,000,000,000,000 and 1,000,000,000,000.");
}

Result<void> check_line_numbers(std::span<const LineItem> lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string on = " on line " + std::to_string(i + 1);
    const LineItem& l = lines[i];
    QV_CHECK(check_number("Quantity" + on, l.quantity));
    QV_CHECK(check_number("Price" + on, l.unit_price));
    QV_CHECK(check_number("Discount" + on, l.discount_percent));
    QV_CHECK(check_number("GST rate" + on, l.gst_rate));
  }
  return {};
}

}  // namespace qv
