#pragma once
#include <cmath>
#include <initializer_list>
#include <string>

namespace qv {

// Rounds to paise on the binary value itself, halves away from zero:
// round2(1.005) == 1.00 because 1.005 * 100 is 100.49999999999999 in double precision.
[[nodiscard]] inline double round2(double x) { return std::round(x * 100) / 100; }

// A percentage limited to 0..100. A value that is not a finite number counts as 0, so a
// NaN typed or imported somewhere never reaches a stored amount.
[[nodiscard]] inline double clamp_percent(double p) {
  if (!std::isfinite(p)) return 0;
  if (p < 0) return 0;
  if (p > 100) return 100;
  return p;
}

// An amount as every screen shows it: "₹" and two decimals ("₹1234.50", "₹-3.00").
[[nodiscard]] std::string rupee_text(double amount);

// The amount as two decimals write it, read back: the binary value rounded to the nearest
// paisa, an exact half to the even digit, as rupee_text and the export files round it.
[[nodiscard]] double as_written(double amount);
// A total that stands beside the amounts it adds up: each amount as written, added in the
// order given, so the total shown is the sum of the figures shown beside it.
[[nodiscard]] double written_sum(std::initializer_list<double> amounts);

}  // namespace qv
