#include "models/money.h"

#include <cstdio>

namespace qv {

std::string rupee_text(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "₹%.2f", amount);
  return buf;
}

}  // namespace qv
