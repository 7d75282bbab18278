#pragma once
// Numbers as the export files write them: plain decimal notation in the "C" form whatever the
// locale, never an exponent, never a thousands separator.
#include <string>
#include <string_view>

namespace qv {

// Exactly `decimals` digits after the point (none and no point for 0), rounded on the binary
// value to the nearest, an exact half to the even digit (2.5 -> "2", 0.125 -> "0.12"). A value
// that rounds to zero is written without a sign ("0.00", not "-0.00").
void append_fixed(std::string& out, double value, int decimals);
[[nodiscard]] std::string fixed_text(double value, int decimals);

// The shortest plain decimal text that reads back as the same double: 1180 -> "1180",
// 12.5 -> "12.5", 0.1 + 0.2 -> "0.30000000000000004".
void append_shortest(std::string& out, double value);
[[nodiscard]] std::string shortest_text(double value);

}  // namespace qv
