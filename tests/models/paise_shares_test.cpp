#include "models/paise_shares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace qv {
namespace {

using Paise = std::vector<std::int64_t>;

// A total, its weights and the shares they must give.
struct ShareCase {
  const char* what;
  std::int64_t total;
  Paise weights;
  Paise shares;
};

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
  const std::vector<ShareCase> cases = {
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
  for (const ShareCase& c : cases) {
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

// The threshold of weights_can_share: the sum of the sizes at most ten times the size of the sum.
TEST(WeightsCanShare, UnlessTheyAddUpToZeroOrCancelBeyondATenth) {
  struct Case {
    const char* what;
    Paise weights;
    bool can;
  };
  const std::vector<Case> cases = {
      {"one sign", {1800480, 240266, 455779}, true},
      {"all negative", {-3, -4}, true},
      {"one row", {7}, true},
      {"one row of weight 0", {0}, false},
      {"all 0: a free line's tax", {0, 0, 0}, false},
      {"no rows", {}, false},
      {"opposite weights that cancel", {500, -500}, false},
      {"a return of a fifth", {100000, -20000}, true},
      {"tax of 90.00 against a return's -60.00: the sum a fifth of the sizes", {9000, -6000}, true},
      {"sizes exactly ten times the sum", {11, -9}, true},
      {"sizes just beyond ten times the sum", {10, -9}, false},
      {"1000.00 sold, 999.99 returned", {100000, -99999}, false},
      {"a zero weight beside them changes nothing", {100000, 0, -99999}, false},
      {"weights beyond the bound are held", {kMaxPaise * 4, -kMaxPaise}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(weights_can_share(c.weights), c.can) << c.what;
}

// The shares written into a caller's buffer are those of the list, on the stack for up to
// kInlineShareRows rows and beyond it; try_share_paise shares only where the weights can.
TEST(SharePaise, IntoABufferAsIntoAList) {
  const std::vector<ShareCase> cases = {
      {"three rates", 2446595, {1800480, 240266, 455779}, {1764471, 235461, 446663}},
      {"eight rows, three paise left, ties in row order", 11, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 1, 1, 1, 1, 1}},
      {"nine rows, ties in row order", 13, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 1, 1, 1, 1, 1}},
      {"twelve rows, a tie among the later ones to the earlier", 20, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4},
       {2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 5}},
      {"eleven rows, the largest remainder first though last", 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9},
       {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 5}},
      {"ten rows, a negative total", -100, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
       {-10, -10, -10, -10, -10, -10, -10, -10, -10, -10}},
      {"ten rows with a negative weight", 101, {7, -3, 1, 1, 1, 1, 1, 1, 1, 1}, {59, -25, 9, 9, 9, 8, 8, 8, 8, 8}},
      {"three rows, a negative weight", 101, {7, -3, 8}, share_paise(101, Paise{7, -3, 8})},
      {"large amounts on the 128-bit path", kMaxPaise - 1, {kMaxPaise - 3, kMaxPaise - 5, 1},
       share_paise(kMaxPaise - 1, Paise{kMaxPaise - 3, kMaxPaise - 5, 1})},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.what);
    Paise into(c.weights.size(), -1);
    share_paise(c.total, c.weights, into);
    EXPECT_EQ(into, c.shares);
    EXPECT_EQ(share_paise(c.total, c.weights), c.shares);
    EXPECT_EQ(std::accumulate(into.begin(), into.end(), std::int64_t{0}), c.total);

    Paise tried(c.weights.size(), -1);
    ASSERT_EQ(try_share_paise(c.total, c.weights, tried), weights_can_share(c.weights));
    if (weights_can_share(c.weights)) {
      EXPECT_EQ(tried, c.shares);
    }
  }

  // Where the weights cannot share, the buffer stays as it was.
  Paise left_alone = {5, 6};
  EXPECT_FALSE(try_share_paise(1, Paise{100000, -99999}, left_alone));
  EXPECT_EQ(left_alone, (Paise{5, 6}));
  EXPECT_FALSE(try_share_paise(2000, Paise{0, 0}, left_alone));
  EXPECT_EQ(left_alone, (Paise{5, 6}));
  Paise one = {0};
  EXPECT_TRUE(try_share_paise(12345, Paise{7}, one));
  EXPECT_EQ(one, (Paise{12345}));
}

// The shares as the contract defines them, worked step by step in 128 bits with a stable sort
// of the remainders (within the bound, where nothing is held).
Paise defined_shares(std::int64_t total, const Paise& weights) {
  __extension__ using Wide = __int128;
  const std::size_t n = weights.size();
  if (n == 1) return {total};
  Wide sum = std::accumulate(weights.begin(), weights.end(), Wide{0});
  std::vector<Wide> w(weights.begin(), weights.end());
  if (sum == 0) {
    std::fill(w.begin(), w.end(), 1);
    sum = static_cast<Wide>(n);
  } else if (sum < 0) {
    for (Wide& x : w) x = -x;
    sum = -sum;
  }
  const Wide magnitude = total < 0 ? -Wide{total} : Wide{total};
  std::vector<Wide> floor(n), remainder(n);
  Wide floors = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide exact = magnitude * w[i];
    floor[i] = exact / sum - (exact % sum < 0 ? 1 : 0);
    remainder[i] = exact - floor[i] * sum;
    floors += floor[i];
  }
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
  for (Wide k = 0; k < magnitude - floors; ++k) floor[order[static_cast<std::size_t>(k)]] += 1;
  Paise out;
  for (Wide f : floor) out.push_back(static_cast<std::int64_t>(total < 0 ? -f : f));
  return out;
}

// Generated lists of 2 to 14 rows, on both sides of kInlineShareRows, with ties, zero and
// negative weights, small and large amounts (the 64-bit and the 128-bit path): the shares are
// the defined ones.
TEST(SharePaise, GeneratedListsGiveTheDefinedShares) {
  std::mt19937_64 rng(73);
  const auto pick = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
  for (int round = 0; round < 4000; ++round) {
    const auto n = static_cast<std::size_t>(pick(2, 14));
    const std::int64_t scale = round % 4 == 3 ? std::int64_t{1} << 40 : round % 4 == 2 ? 100000 : 5;
    Paise weights(n);
    for (std::int64_t& w : weights) w = pick(-scale / 4, scale);
    const std::int64_t total = pick(-scale * 1000, scale * 1000);
    SCOPED_TRACE(round);
    const Paise defined = defined_shares(total, weights);
    // Opposite weights under a large total can ask for shares beyond the bound, which are held.
    if (std::any_of(defined.begin(), defined.end(), [](std::int64_t p) { return std::llabs(p) > kMaxPaise; })) continue;
    Paise into(n);
    share_paise(total, weights, into);
    ASSERT_EQ(into, defined);
  }
}

}  // namespace
}  // namespace qv
