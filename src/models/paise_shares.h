#pragma once
// A stored total shared out among rows in whole paise, so the rows add up to it exactly: how
// the GSTR-1 rows and the HSN groups of an invoice with a document discount carry its totals,
// wherever the rows' weights can carry it (weights_can_share).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qv {

// Amounts in paise are held within this bound (some 90 lakh crore rupees), where a double still
// counts every paisa and the products of the sharing below stay exact.
inline constexpr std::int64_t kMaxPaise = std::int64_t{1} << 53;

// The amount in whole paise: the nearest paisa, a half away from zero (as round2 rounds), held
// within ±kMaxPaise; an amount that is not a finite number counts as 0. Inline with add_paise,
// as the reports take every line of a discounted invoice through both.
[[nodiscard]] inline std::int64_t to_paise(double amount) {
  if (!std::isfinite(amount)) return 0;
  const double p = std::round(amount * 100);
  if (p >= static_cast<double>(kMaxPaise)) return kMaxPaise;
  if (p <= -static_cast<double>(kMaxPaise)) return -kMaxPaise;
  return static_cast<std::int64_t>(p);
}
// a + b, held within ±kMaxPaise, for adding up amounts in paise.
[[nodiscard]] inline std::int64_t add_paise(std::int64_t a, std::int64_t b) {
  const auto held = [](std::int64_t p) { return std::clamp(p, -kMaxPaise, kMaxPaise); };
  return held(held(a) + held(b));
}

// Shares `total` paise out among rows in proportion to their `weights` (one per row, in row
// order): each row takes its share total × weight / (sum of the weights) rounded down to the
// paisa, and the paise left over go one each to the rows with the largest remainders, ties to
// the earlier row. So the result adds up to `total` exactly and each row lies within a paisa of
// its share. Choices for the cases a proportion does not settle:
//  - a negative total is shared as its magnitude and every share takes the minus sign, so
//    the shares of -t are those of t negated;
//  - a negative weight counts with its sign: with weights 100 and -20 the rows take 5/4 and
//    -1/4 of the total (a returned line in a rate of its own takes its part back), and a
//    weight sum below zero shares as if every weight were negated;
//  - when the weights add up to 0 (all of them 0, or opposite weights that cancel) there is no
//    proportion to follow, and the total is shared equally, as if every weight were 1;
//  - no rows give an empty list.
// Total, weights and shares are held within ±kMaxPaise (a share beyond it, which only opposite
// weights that nearly cancel under a large total can ask for, no longer adds up).
[[nodiscard]] std::vector<std::int64_t> share_paise(std::int64_t total, std::span<const std::int64_t> weights);

// The same shares written into `shares`, which holds one per weight. It allocates nothing for up
// to kInlineShareRows rows, so a report can share out every discounted invoice of a year at the
// cost of the arithmetic alone.
inline constexpr std::size_t kInlineShareRows = 8;
void share_paise(std::int64_t total, std::span<const std::int64_t> weights, std::span<std::int64_t> shares);

// How far weights may cancel each other and still share a total: the sum of their sizes may be
// at most kMostCancelling times the size of their sum, sum of |w| <= 10 × |sum of w|.
inline constexpr std::int64_t kMostCancelling = 10;

// Whether the weights can share a column's stored total out: they do not add up to 0, and the
// size of their sum is at least a tenth of the sum of their sizes (kMostCancelling). Weights of
// one sign always can, unless all of them are 0. The threshold: when the size of the sum falls
// below a tenth, a returned line nearly cancels a sold one, and a share total × w / (sum of w)
// stands for ten or more times its row's own amount, so that any paisa by which the stored
// total and the lines differ is magnified as much (1000.00 sold and 999.99 returned share the
// total 0.01 as 1000.00 and -999.99); at 0 there is no proportion at all, and equal shares
// would give a 0 % row the tax of an 18 % one. The reports then take that column's rows from
// the lines themselves, scaled by the discount.
[[nodiscard]] bool weights_can_share(std::span<const std::int64_t> weights);

// The rule of both reports in one call: when weights_can_share(weights), the shares of `total`
// as share_paise writes them into `shares`, and true; else false, `shares` left as it was.
[[nodiscard]] bool try_share_paise(std::int64_t total, std::span<const std::int64_t> weights,
                                   std::span<std::int64_t> shares);

}  // namespace qv
