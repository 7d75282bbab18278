#include "models/paise_shares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace qv {
namespace {

using Paise = std::vector<std::int64_t>;

TEST(ToPaise, NearestPaisaHalvesAwayFromZero) {
  struct Case {
    double amount;
    std::int64_t paise;
  };
  const Case cases[] = {
      {0, 0},        {24465.95, 2446595},  {-3.5, -350},     {0.125, 13},    {-0.125, -13},
      {1.005, 100},  {2556.72, 255672},    {0.004, 0},       {-0.0, 0},      {1e300, kMaxPaise},
      {-1e300, -kMaxPaise}, {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(to_paise(c.amount), c.paise) << c.amount;
}

TEST(SharePaise, SharesAddUpAndEachLiesWithinAPaisaOfItsShare) {
  struct Case {
    const char* what;
    std::int64_t total;
    Paise weights;
    Paise shares;
  };
  const std::vector<Case> cases = {
      // A discounted invoice of three rates: the taxable 24465.95 over 5, 18 and 28 %, then the IGST.
      {"three rates, taxable", 2446595, {1800480, 240266, 455779}, {1764471, 235461, 446663}},
      {"three rates, IGST", 255672, {90024, 43248, 127618}, {88223, 42383, 125066}},
      {"exact shares", 2700, {1000, 2000}, {900, 1800}},
      {"a third each, the paisa to the first", 100, {1, 1, 1}, {34, 33, 33}},
      {"two left over, to the two largest remainders", 5, {1, 1, 1}, {2, 2, 1}},
      {"the largest remainder, not the first row", 10, {1, 2}, {3, 7}},
      {"one row takes it all", 12345, {7}, {12345}},
      {"one row of weight 0 too", 12345, {0}, {12345}},
      {"a zero weight takes nothing", 1001, {0, 3, 0, 1}, {0, 751, 0, 250}},
      {"no total", 0, {5, 9}, {0, 0}},
      {"weights adding up to 0: equal shares", 10, {0, 0, 0}, {4, 3, 3}},
      {"opposite weights that cancel: equal shares", 7, {500, -500}, {4, 3}},
      {"a negative total mirrors the positive", -100, {1, 1, 1}, {-34, -33, -33}},
      {"a negative total, largest remainder", -10, {1, 2}, {-3, -7}},
      {"a negative weight counts with its sign", 8000, {10000, -2000}, {10000, -2000}},
      {"a negative weight, rounded", 100, {7, -3}, {175, -75}},
      {"a negative weight, with a paisa left over", 101, {7, -3}, {177, -76}},
      {"weights all negative share as if positive", 100, {-1, -3}, {25, 75}},
      {"no rows", 500, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Paise got = share_paise(c.total, c.weights);
    EXPECT_EQ(got, c.shares);
    ASSERT_EQ(got.size(), c.weights.size());
    if (got.empty()) continue;
    EXPECT_EQ(std::accumulate(got.begin(), got.end(), std::int64_t{0}), c.total);
    const long double sum = std::accumulate(c.weights.begin(), c.weights.end(), 0.0L);
    for (std::size_t i = 0; i < got.size(); ++i) {
      const long double share = sum == 0 ? static_cast<long double>(c.total) / static_cast<long double>(got.size())
                                         : static_cast<long double>(c.total) * c.weights[i] / sum;
      EXPECT_LT(std::fabs(static_cast<long double>(got[i]) - share), 1.0L) << "row " << i;
    }
  }
}

// Totals and weights far beyond any invoice stay exact: the products are taken in 128 bits.
TEST(SharePaise, LargeAmountsStayExact) {
  const std::int64_t total = kMaxPaise - 1;
  const Paise weights = {kMaxPaise - 3, kMaxPaise - 5, 1};
  const Paise got = share_paise(total, weights);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0] + got[1] + got[2], total);
  EXPECT_EQ(got[2], 0);
  EXPECT_LE(std::llabs(got[0] - got[1]), 2);
  // Beyond the bound a total is held at it.
  const Paise held = share_paise(std::numeric_limits<std::int64_t>::max(), Paise{1, 1});
  EXPECT_EQ(held, (Paise{kMaxPaise / 2, kMaxPaise / 2}));
  EXPECT_EQ(add_paise(kMaxPaise, 1), kMaxPaise);
  EXPECT_EQ(add_paise(-kMaxPaise, -kMaxPaise), -kMaxPaise);
  EXPECT_EQ(add_paise(2446595, -255672), 2190923);
}

}  // namespace
}  // namespace qv
