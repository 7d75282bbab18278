#include "models/money.h"

#include <string_view>

#include <cstdio>

namespace qv {

std::string rupee_text(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "₹%.2f", amount);
  // A tiny negative amount rounds to zero; it shows without a sign.
  if (std::string_view(buf) == "₹-0.00") return "₹0.00";
  return buf;
}

}  // namespace qv
