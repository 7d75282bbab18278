/*
 * Tests two functions. fixed_text writes a number with a set count of decimals and rounds halves
 * to even; shortest_text writes the shortest text that reads back as the same double. Neither
 * writes an exponent, and a value that rounds to zero gets no minus sign.
 */
#include "export/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

struct FixedCase {
  double value;
  int decimals;
  const char* text;
};

TEST(NumberTextTest, FixedDecimalsRoundToTheNearestWithHalvesToEven) {
  const FixedCase cases[] = {
      {18, 0, "18"},
      {0.25, 0, "0"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {18.0005, 0, "18"},
      {2, 3, "2.000"},
      {0, 1, "0.0"},
      {1250, 2, "1250.00"},
      {0.125, 2, "0.12"},   // an exact binary half
      {0.375, 2, "0.38"},
      {1.005, 2, "1.00"},   // 1.00499999999999989... in binary
      {0.0002, 2, "0.00"},
      {-0.001, 2, "0.00"},  // rounds to zero: no sign
      {-0.0, 1, "0.0"},
      {-12.345, 2, "-12.35"},  // -12.3450000000000006...
      {123456789.5, 1, "123456789.5"},
      {1e22, 2, "10000000000000000000000.00"},  // never an exponent
  };
  // Halves go to even only when they are exact in binary, as with 2.5 or 0.125; 1.005 and -12.345
  // round by their true binary values.
  for (const auto& c : cases) {
    EXPECT_EQ(fixed_text(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

TEST(NumberTextTest, ShortestFormReadsBackAsTheSameValueWithoutExponent) {
  const std::pair<double, const char*> cases[] = {
      {1180, "1180"}, {12.5, "12.5"},          {0, "0"},     {-0.0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},     {1e-7, "0.0000001"}, {1e21, "1000000000000000000000"},
      {-2950.75, "-2950.75"},
  };
  // 0.1 + 0.2 needs all seventeen digits to read back as the same double, while 1e-7 and 1e21 are
  // spelled out in full.
  for (const auto& [value, text] : cases) EXPECT_EQ(shortest_text(value), text) << value;
}

}  // namespace
}  // namespace qv
