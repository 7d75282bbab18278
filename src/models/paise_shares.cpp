#include "models/paise_shares.h"

#include <algorithm>
#include <cmath>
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

// a / b rounded down, for b > 0 (the division of C++ rounds towards zero).
Wide floor_div(Wide a, Wide b) {
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

}  // namespace

std::int64_t to_paise(double amount) {
  if (!std::isfinite(amount)) return 0;
  const double p = std::round(amount * 100);
  if (p >= static_cast<double>(kMaxPaise)) return kMaxPaise;
  if (p <= -static_cast<double>(kMaxPaise)) return -kMaxPaise;
  return static_cast<std::int64_t>(p);
}

std::int64_t add_paise(std::int64_t a, std::int64_t b) { return held(held(a) + held(b)); }

std::vector<std::int64_t> share_paise(std::int64_t total, std::span<const std::int64_t> weights) {
  const std::size_t n = weights.size();
  if (n == 0) return {};
  const std::int64_t t = held(total);
  // One row takes the whole total, whatever its weight.
  if (n == 1) return {t};

  struct Part {
    Wide weight;
    Wide floor = 0;
    Wide remainder = 0;  // of total × weight over the weight sum, in units of 1 / sum
  };
  std::vector<Part> parts(n);
  Wide sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    parts[i].weight = held(weights[i]);
    sum += parts[i].weight;
  }
  if (sum == 0) {
    for (Part& p : parts) p.weight = 1;
    sum = static_cast<Wide>(n);
  } else if (sum < 0) {
    for (Part& p : parts) p.weight = -p.weight;
    sum = -sum;
  }

  const Wide magnitude = t < 0 ? -static_cast<Wide>(t) : static_cast<Wide>(t);
  Wide floors = 0;
  for (Part& p : parts) {
    const Wide exact = magnitude * p.weight;
    p.floor = floor_div(exact, sum);
    p.remainder = exact - p.floor * sum;
    floors += p.floor;
  }
  // The remainders add up to (magnitude - floors) × sum, each below sum: fewer than n paise
  // are left, and no row takes more than one of them.
  const auto left = static_cast<std::size_t>(magnitude - floors);
  if (left > 0) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return parts[a].remainder > parts[b].remainder; });
    for (std::size_t k = 0; k < left; ++k) parts[order[k]].floor += 1;
  }

  std::vector<std::int64_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = held_share(t < 0 ? -parts[i].floor : parts[i].floor);
  return out;
}

}  // namespace qv
