#include "models/money.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(RupeeText, RupeeSignAndTwoDecimals) {
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {
      {0, "₹0.00"}, {-0.0, "₹0.00"}, {-0.004, "₹0.00"}, {1234.5, "₹1234.50"}, {0.005, "₹0.01"}, {-3, "₹-3.00"}, {1e12, "₹1000000000000.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(rupee_text(c.amount), c.text);
}

}  // namespace
}  // namespace qv
