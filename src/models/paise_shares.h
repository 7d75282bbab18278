#pragma once
// A stored total shared out among rows in whole paise, so the rows add up to it exactly: how
// the GSTR-1 rows and the HSN groups of an invoice with a document discount carry its totals.
#include <cstdint>
#include <span>
#include <vector>

namespace qv {

// Amounts in paise are held within this bound (some 90 lakh crore rupees), where a double still
// counts every paisa and the products of the sharing below stay exact.
inline constexpr std::int64_t kMaxPaise = std::int64_t{1} << 53;

// The amount in whole paise: the nearest paisa, a half away from zero (as round2 rounds), held
// within ±kMaxPaise; an amount that is not a finite number counts as 0.
[[nodiscard]] std::int64_t to_paise(double amount);
// a + b, held within ±kMaxPaise, for adding up amounts in paise.
[[nodiscard]] std::int64_t add_paise(std::int64_t a, std::int64_t b);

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

}  // namespace qv
