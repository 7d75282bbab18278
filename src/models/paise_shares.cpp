#include "models/paise_shares.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <numeric>

namespace qv {
namespace {

// Total × weight needs some 106 bits; GCC and Clang both have a 128-bit integer.
__extension__ using Wide = __int128;

std::int64_t held(std::int64_t paise) { return std::clamp(paise, -kMaxPaise, kMaxPaise); }

std::int64_t held_share(Wide v) {
  constexpr Wide hi = kMaxPaise;
  return static_cast<std::int64_t>(v < -hi ? -hi : v > hi ? hi : v);
}

// A floor of the sharing held one paisa beyond ±kMaxPaise, so that a paisa added to it and then
// held_share give what they give to the exact floor.
std::int64_t held_floor(Wide v) {
  constexpr Wide hi = Wide{kMaxPaise} + 1;
  return static_cast<std::int64_t>(v < -hi ? -hi : v > hi ? hi : v);
}

// The sum of the held weights and the sum of their sizes (|w|). Inlined into both callers,
// which the reports call for every column of every discounted invoice.
struct WeightSums {
  Wide sum, sizes;
};
[[gnu::always_inline]] inline WeightSums weight_sums(std::span<const std::int64_t> weights) {
  // Fewer than 1024 weights held within 2^53 add up within 64 bits.
  if (weights.size() < 1024) {
    std::int64_t sum = 0, sizes = 0;
    for (std::int64_t w : weights) {
      const std::int64_t h = held(w);
      sum += h;
      sizes += h < 0 ? -h : h;
    }
    return {sum, sizes};
  }
  WeightSums s{0, 0};
  for (std::int64_t w : weights) {
    const std::int64_t h = held(w);
    s.sum += h;
    s.sizes += h < 0 ? -h : h;
  }
  return s;
}

// Room for n values of T: on the stack for up to kInlineShareRows, else on the heap.
template <class T>
class RowBuffer {
 public:
  explicit RowBuffer(std::size_t n) {
    if (n > kInlineShareRows) heap_.resize(n);
    rows_ = n > kInlineShareRows ? std::span<T>(heap_) : std::span<T>(inline_).first(n);
  }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;
  [[nodiscard]] std::span<T> rows() const { return rows_; }

 private:
  std::array<T, kInlineShareRows> inline_;
  std::vector<T> heap_;
  std::span<T> rows_;
};

// One paisa each to the `left` rows (fewer than there are rows) with the largest remainders,
// ties to the earlier row. A few rows are scanned once per paisa; more are put in that order
// only as far as the `left`-th (nth_element over their indexes).
template <class Int>
void add_left_over(std::span<const Int> remainders, std::size_t left, std::span<std::int64_t> shares) {
  const std::size_t n = remainders.size();
  if (n <= kInlineShareRows) {
    static_assert(kInlineShareRows <= 32);
    std::uint32_t taken = 0;
    for (std::size_t k = 0; k < left; ++k) {
      std::size_t best = n;
      for (std::size_t i = 0; i < n; ++i) {
        if ((taken >> i & 1) == 0 && (best == n || remainders[i] > remainders[best])) best = i;
      }
      taken |= std::uint32_t{1} << best;
      shares[best] += 1;
    }
    return;
  }
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(left), order.end(),
                   [&](std::size_t a, std::size_t b) {
                     return remainders[a] != remainders[b] ? remainders[a] > remainders[b] : a < b;
                   });
  for (std::size_t k = 0; k < left; ++k) shares[order[k]] += 1;
}

// The shares of `magnitude` (at least 0) among weights taken with `sign`, or as 1 each when
// `equal`, so that they add up to `divisor` (above 0), into `shares` before the total's sign
// and the bound. Int holds magnitude × (sum of |weight|): 64 bits for any invoice's paise,
// where one machine division gives floor and remainder, 128 bits beyond.
template <class Int>
void share_magnitude(Int magnitude, std::span<const std::int64_t> weights, Int sign, bool equal, Int divisor,
                     std::span<std::int64_t> shares) {
  RowBuffer<Int> buffer(weights.size());
  const std::span<Int> remainders = buffer.rows();
  Int floors = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const Int exact = magnitude * (equal ? Int{1} : static_cast<Int>(held(weights[i])) * sign);
    // Rounded down: the division of C++ rounds towards zero.
    Int floor = exact / divisor;
    Int remainder = exact % divisor;
    if (remainder < 0) {
      floor -= 1;
      remainder += divisor;
    }
    remainders[i] = remainder;
    floors += floor;
    shares[i] = held_floor(floor);
  }
  // The remainders add up to (magnitude - floors) × divisor, each below the divisor: fewer paise
  // than rows are left, and no row takes more than one of them.
  const auto left = static_cast<std::size_t>(magnitude - floors);
  if (left > 0) add_left_over<Int>(remainders, left, shares);
}

// Whether weights of these sums can share a total (weights_can_share).
bool can_share(const WeightSums& s) {
  const Wide size_of_sum = s.sum < 0 ? -s.sum : s.sum;
  return size_of_sum != 0 && s.sizes <= size_of_sum * kMostCancelling;
}

// share_paise for two rows or more, the weights' sums taken.
void share_among(std::int64_t total, std::span<const std::int64_t> weights, WeightSums s,
                 std::span<std::int64_t> shares) {
  const std::size_t n = weights.size();
  const std::int64_t t = held(total);
  // Weights adding up to 0 count as 1 each; a sum below 0 shares as if every weight were negated.
  const bool equal = s.sum == 0;
  const int sign = s.sum < 0 ? -1 : 1;
  const Wide divisor = equal ? static_cast<Wide>(n) : s.sum * sign;
  const Wide sizes = equal ? static_cast<Wide>(n) : s.sizes;
  const std::int64_t magnitude = t < 0 ? -t : t;
  // Every product, floor and partial sum of the sharing lies within magnitude × sizes.
  if (static_cast<Wide>(magnitude) * sizes < Wide{1} << 62) {
    share_magnitude<std::int64_t>(magnitude, weights, sign, equal, static_cast<std::int64_t>(divisor), shares);
  } else {
    share_magnitude<Wide>(magnitude, weights, sign, equal, divisor, shares);
  }
  for (std::int64_t& share : shares) {
    const std::int64_t magnitude_share = held_share(share);
    share = t < 0 ? -magnitude_share : magnitude_share;
  }
}

}  // namespace

std::vector<std::int64_t> share_paise(std::int64_t total, std::span<const std::int64_t> weights) {
  std::vector<std::int64_t> out(weights.size());
  share_paise(total, weights, out);
  return out;
}

void share_paise(std::int64_t total, std::span<const std::int64_t> weights, std::span<std::int64_t> shares) {
  assert(shares.size() == weights.size());
  if (weights.empty()) return;
  // One row takes the whole total, whatever its weight.
  if (weights.size() == 1) {
    shares[0] = held(total);
    return;
  }
  share_among(total, weights, weight_sums(weights), shares);
}

bool weights_can_share(std::span<const std::int64_t> weights) { return can_share(weight_sums(weights)); }

bool try_share_paise(std::int64_t total, std::span<const std::int64_t> weights, std::span<std::int64_t> shares) {
  assert(shares.size() == weights.size());
  const WeightSums s = weight_sums(weights);
  if (!can_share(s)) return false;
  if (weights.size() == 1) {
    shares[0] = held(total);
  } else {
    share_among(total, weights, s, shares);
  }
  return true;
}

}  // namespace qv
