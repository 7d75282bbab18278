#pragma once
// Numbers printed on a page, independent of the process locale: a locale with a decimal
// comma never changes what an invoice shows.
#include <string>

namespace qv {

// `value` with exactly `decimals` digits after the point, correctly rounded on the binary
// value ("{:.2}"). A value that rounds to zero is printed without a minus sign, and a value
// that is not a finite number prints as zero.
[[nodiscard]] std::string format_fixed(double value, int decimals);

}  // namespace qv
