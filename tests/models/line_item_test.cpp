/*
 * Checks the per-line money rules. round2 rounds to paise and clamp_percent bounds a percentage.
 * LineItem::recalculate derives the taxable amount and the CGST/SGST or IGST split from quantity,
 * price, discount and rate, and also stores the clamped discount and rate. The tests also cover
 * the default line and has_described_line.
 */
#include "models/line_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/money.h"

namespace qv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Round2, WorksOnTheBinaryValueWithHalvesAwayFromZero) {
  struct Case {
    double in, out;
  };
  // Halves go away from zero for either sign, as ±0.125 shows. 1.005 gives 1.00 because its binary
  // value lies just below the half.
  const Case cases[] = {
      {1.005, 1.00},  {0.125, 0.13}, {-1.005, -1.00}, {-0.125, -0.13}, {0.285, 0.28}, {2.675, 2.68},
      {0.005, 0.01},  {99.999, 100}, {0, 0},          {16.2, 16.2},    {8.1, 8.1},
  };
  for (const auto& c : cases) EXPECT_EQ(round2(c.in), c.out) << c.in;
}

TEST(ClampPercent, LimitsToZeroToHundredAndDropsNonFiniteValues) {
  struct Case {
    double in, out;
  };
  // NaN and both infinities give 0, so +infinity goes to 0 rather than to 100.
  const Case cases[] = {{-5, 0}, {0, 0}, {12.5, 12.5}, {100, 100}, {150, 100}, {kNaN, 0}, {kInf, 0}, {-kInf, 0}};
  for (const auto& c : cases) EXPECT_EQ(clamp_percent(c.in), c.out) << c.in;
}

TEST(LineRule, TaxableTaxSplitAndTotal) {
  struct Case {
    const char* name;
    double qty, price, discount, gst;
    bool inter_state;
    double stored_discount, taxable, cgst, sgst, igst;
  };
  // Worked case: 3 × 33.33 = 99.99, less 10 % is 89.991, taxable 89.99. Half of 18 % is 9 %, so
  // 89.99 × 0.09 = 8.0991 and each half rounds to 8.10. At 5 %, each 2.5 % half of 1.00 is 0.025
  // and rounds up to 0.03, so the pair is 0.06. Inter-state puts the whole rate in IGST. The
  // discount is stored clamped, so 150 becomes 100 and -5, NaN and ±infinity become 0.
  const Case cases[] = {
      {"intra 1 x 100 at 18", 1, 100, 0, 18, false, 0, 100, 9, 9, 0},
      {"inter 1 x 100 at 18", 1, 100, 0, 18, true, 0, 100, 0, 0, 18},
      {"3 x 33.33 less 10 %", 3, 33.33, 10, 18, false, 10, 89.99, 8.10, 8.10, 0},
      {"halves rounded each", 1, 1.00, 0, 5, false, 0, 1.00, 0.03, 0.03, 0},
      {"discount above 100", 1, 100, 150, 18, false, 100, 0, 0, 0, 0},
      {"negative discount", 1, 100, -5, 18, false, 0, 100, 9, 9, 0},
      {"negative quantity", -1, 1.00, 0, 5, false, 0, -1.00, -0.03, -0.03, 0},
      {"discount NaN", 1, 100, kNaN, 18, false, 0, 100, 9, 9, 0},
      {"discount +inf", 1, 100, kInf, 18, true, 0, 100, 0, 0, 18},
      {"discount -inf", 1, 100, -kInf, 18, false, 0, 100, 9, 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineItem line;
    line.quantity = c.qty;
    line.unit_price = c.price;
    line.discount_percent = c.discount;
    line.gst_rate = c.gst;
    line.recalculate(c.inter_state);
    EXPECT_EQ(line.discount_percent, c.stored_discount);
    EXPECT_EQ(line.taxable_amount, c.taxable);
    EXPECT_EQ(line.cgst, c.cgst);
    EXPECT_EQ(line.sgst, c.sgst);
    EXPECT_EQ(line.igst, c.igst);
    // The total is the plain sum, not rounded again.
    EXPECT_EQ(line.line_total, ((c.taxable + c.cgst) + c.sgst) + c.igst);
  }
}

// The default rate of 18 applies to a. b's total is 1.00 + 0.03 + 0.03 with no final round2, so it
// is only near 1.06, not equal to it.
TEST(LineRule, TotalsAreTheUnroundedSums) {
  LineItem a;
  a.quantity = 3;
  a.unit_price = 33.33;
  a.discount_percent = 10;
  a.recalculate(false);
  EXPECT_EQ(a.line_total, (89.99 + 8.10) + 8.10);
  LineItem b;
  b.unit_price = 1.00;
  b.gst_rate = 5;
  b.recalculate(false);
  EXPECT_EQ(b.line_total, (1.00 + 0.03) + 0.03);
  EXPECT_NEAR(b.line_total, 1.06, 1e-12);
}

// A non-finite rate is stored as 0, so no tax is charged and the total equals the taxable amount.
TEST(LineRule, RateThatIsNotANumberCountsAsNoTax) {
  for (double rate : {kNaN, kInf, -kInf}) {
    LineItem line;
    line.unit_price = 100;
    line.gst_rate = rate;
    line.recalculate(false);
    EXPECT_EQ(line.gst_rate, 0);
    EXPECT_EQ(line.cgst, 0);
    EXPECT_EQ(line.sgst, 0);
    EXPECT_EQ(line.line_total, 100);
  }
}

TEST(DefaultLine, IsOneNosAtEighteenPercent) {
  const LineItem line;
  EXPECT_EQ(line.id, 0);
  EXPECT_EQ(line.doc_id, 0);
  EXPECT_FALSE(line.product_id.has_value());
  EXPECT_EQ(line.description, "");
  EXPECT_EQ(line.hsn_sac, "");
  EXPECT_EQ(line.quantity, 1);
  EXPECT_EQ(line.unit, "Nos");
  EXPECT_EQ(line.gst_rate, 18);
  EXPECT_EQ(line.unit_price, 0);
  EXPECT_EQ(line.discount_percent, 0);
  EXPECT_EQ(line.line_total, 0);
  EXPECT_TRUE(is_blank_line(line));
}

TEST(DescribedLine, NeedsOneDescriptionThatIsNotBlank) {
  auto line = [](const char* description) {
    LineItem l;
    l.description = description;
    return l;
  };
  struct Case {
    std::vector<LineItem> lines;
    bool described;
  };
  const Case cases[] = {
      {{}, false},
      {{line("")}, false},
      {{line(" \t"), line("\xC2\xA0")}, false},  // blanks, a no-break space
      {{line(""), line("Widget")}, true},
      {{line("Widget")}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(has_described_line(c.lines), c.described);
}

}  // namespace
}  // namespace qv
