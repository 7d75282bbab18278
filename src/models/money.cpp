#include "models/money.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace qv {

std::string rupee_text(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "₹%.2f", amount);
  // A tiny negative amount rounds to zero; it shows without a sign.
  if (std::string_view(buf) == "₹-0.00") return "₹0.00";
  return buf;
}

double as_written(double amount) {
  // to_chars rounds as "%.2f" does, and neither depends on the locale.
  std::array<char, 400> buf;
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), amount, std::chars_format::fixed, 2).ptr;
  double value = amount;
  std::from_chars(buf.data(), end, value);
  return value;
}

double written_sum(std::initializer_list<double> amounts) {
  double sum = 0;
  for (double a : amounts) sum += as_written(a);
  return sum;
}

}  // namespace qv
