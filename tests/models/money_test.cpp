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

// A total beside its parts adds them as rupee_text shows them, so the shown figures add up:
// exact binary halves go to the even paisa, and 1.005 is a little below its half.
TEST(WrittenSum, AddsTheAmountsAsTheyAreShown) {
  struct Case {
    std::initializer_list<double> amounts;
    const char* total;
  };
  const Case cases[] = {
      {{979.4649, 251.1949, 251.1949}, "₹1481.84"},
      {{12.3451, 12.3451, 0}, "₹24.70"},
      {{0.125, 0.125, 0.375}, "₹0.62"},
      {{1.005, 2.675, 0}, "₹3.67"},
      {{0.0049, 0.0049, 0.0049}, "₹0.00"},
      {{-10.006, 20.004, 20.004}, "₹29.99"},
      {{}, "₹0.00"},
  };
  for (const Case& c : cases) {
    std::string parts;
    for (double a : c.amounts) parts += rupee_text(a) + " ";
    EXPECT_EQ(rupee_text(written_sum(c.amounts)), c.total) << parts;
    for (double a : c.amounts) EXPECT_EQ(rupee_text(as_written(a)), rupee_text(a)) << a;
  }
}

}  // namespace
}  // namespace qv
