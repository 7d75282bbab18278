/*
 * Formats a double with a fixed number of decimals through std::to_chars, which does not consult
 * the locale.
 */
#include "pdf_invoice/pdf_number.h"

#include <array>
#include <charconv>
#include <cmath>

namespace qv {

std::string format_fixed(double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  std::array<char, 400> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::fixed, decimals);
  if (ec != std::errc{}) return "0";  // cannot happen: the buffer holds any double
  std::string text(buf.data(), end);
  // Drops the sign of a negative value that rounded to zero: -0.004 at two decimals gives "-0.00",
  // which prints as "0.00".
  if (!text.empty() && text.front() == '-' &&
      text.find_first_not_of("0.", 1) == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

}  // namespace qv
