#pragma once
// The one guard every store puts before its first statement: a number typed or computed
// outside may be NaN, infinite or absurdly large, and SQLite would store NaN as NULL (a
// constraint failure far from its cause) and keep 1e308 to poison every later sum. Such a
// number is refused with a plain message that names the field.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "models/line_item.h"
#include "platform/result.h"

namespace qv {

// The largest magnitude of an amount, quantity, price or rate the stores accept.
inline constexpr double kLargestNumber = 1e12;

// "<field> must be a number between -1,000,000,000,000 and 1,000,000,000,000." unless the
// value is finite and within ±kLargestNumber.
[[nodiscard]] Result<void> check_number(std::string_view field, double value);

// check_number for the quantity, price, discount and GST rate of every line, named with the
// line's number ("Quantity on line 2").
[[nodiscard]] Result<void> check_line_numbers(std::span<const LineItem> lines);

// The lines and whichever of the typed header numbers a document kind has (the amounts the
// recalculation derives from them are not looked at).
template <class Doc>
[[nodiscard]] Result<void> check_document_numbers(const Doc& doc) {
  if constexpr (requires { doc.discount_percent; }) QV_CHECK(check_number("Discount", doc.discount_percent));
  if constexpr (requires { doc.distance_km; }) QV_CHECK(check_number("Distance", doc.distance_km));
  return check_line_numbers(doc.items);
}

}  // namespace qv
