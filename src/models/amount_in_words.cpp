#include "models/amount_in_words.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace qv {
namespace {

constexpr std::array<std::string_view, 20> kOnes{
    "",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
constexpr std::array<std::string_view, 10> kTens{"",      "",      "Twenty",  "Thirty", "Forty",
                                                 "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

constexpr std::uint64_t kCrore = 10'000'000;
constexpr std::uint64_t kLakh = 100'000;

void append_part(std::string& out, std::string_view part) {
  if (part.empty()) return;
  if (!out.empty()) out += ' ';
  out += part;
}

// The groups below one crore: lakh, thousand and the rest.
void append_below_crore(std::string& out, std::uint64_t n) {
  if (n >= kLakh) append_part(out, words_under_100(static_cast<unsigned>(n / kLakh)) + " Lakh");
  const std::uint64_t m = n % kLakh;
  if (m >= 1000) append_part(out, words_under_100(static_cast<unsigned>(m / 1000)) + " Thousand");
  if (m % 1000 != 0) append_part(out, words_under_2000(static_cast<unsigned>(m % 1000)));
}

// Whole rupees given as decimal digits, for amounts past the 64-bit range; the crore count
// is written by the same rule, recursively.
std::string digits_in_words(std::string_view digits) {
  if (digits.size() <= 18) {
    std::uint64_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::uint64_t>(c - '0');
    return number_in_words(n);
  }
  const std::string_view head = digits.substr(0, digits.size() - 7);
  std::uint64_t tail = 0;
  for (char c : digits.substr(digits.size() - 7)) tail = tail * 10 + static_cast<std::uint64_t>(c - '0');
  std::string out = digits_in_words(head) + " Crore";
  append_below_crore(out, tail);
  return out;
}

}  // namespace

std::string words_under_100(unsigned a) {
  if (a < 20) return std::string(kOnes[a]);
  if (a >= 100) a %= 100;  // callers never pass more; keep the table lookups in range
  const std::string_view t = kTens[a / 10];
  const unsigned u = a % 10;
  if (u == 0) return std::string(t);
  std::string out(t);
  out += '-';
  out += kOnes[u];
  return out;
}

std::string words_under_2000(unsigned a) {
  if (a < 100) return words_under_100(a);
  if (a >= 2000) return number_in_words(a);
  const std::string_view h = kOnes[a / 100];
  const unsigned r = a % 100;
  std::string out(h);
  out += " Hundred";
  if (r != 0) {
    out += ' ';
    out += words_under_100(r);
  }
  return out;
}

std::string number_in_words(std::uint64_t n) {
  std::string out;
  if (n >= kCrore) {
    const std::uint64_t crores = n / kCrore;
    // Up to 1999 crore the hundreds form ("Nineteen Hundred Ninety-Nine Crore"); beyond
    // that the count is spelled as a number of its own instead of running off the tables.
    append_part(out, (crores < 2000 ? words_under_2000(static_cast<unsigned>(crores)) : number_in_words(crores)) +
                         " Crore");
  }
  append_below_crore(out, n % kCrore);
  return out;
}

std::string amount_in_words(double amount) {
  if (!std::isfinite(amount) || amount <= 0) amount = 0;
  std::string rupee_words;
  std::uint64_t paise = 0;
  // Below this bound the amount in paise fits a 64-bit integer exactly; above it a double
  // holds whole rupees only, written from their exact decimal digits.
  constexpr double kPaiseLimit = 9.0e16;
  if (amount < kPaiseLimit) {
    // Whole paise first, so paise that round up to 100 carry into the rupees.
    const auto total = static_cast<std::uint64_t>(std::round(amount * 100));
    const std::uint64_t rupees = total / 100;
    paise = total % 100;
    rupee_words = rupees > 0 ? number_in_words(rupees) : "Zero";
  } else {
    char buf[400];
    const int len = std::snprintf(buf, sizeof buf, "%.0f", std::floor(amount));
    rupee_words = digits_in_words(std::string_view(buf, static_cast<std::size_t>(len)));
  }
  std::string out = "Rupees " + rupee_words;
  if (paise > 0) out += " and " + number_in_words(paise) + " Paise";
  out += " only";
  return out;
}

}  // namespace qv
