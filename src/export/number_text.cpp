#include "export/number_text.h"

#include <array>
#include <charconv>
#include <system_error>

namespace qv {
namespace {

// Large enough for the longest fixed form of a double (309 integer digits) with its decimals.
constexpr std::size_t kBufferSize = 400;
constexpr int kMaxDecimals = 17;

// Drops the sign of a text that holds only zeros ("-0", "-0.00").
void append_without_negative_zero(std::string& out, const char* first, const char* last) {
  if (first != last && *first == '-') {
    bool zero = true;
    for (const char* p = first + 1; p != last; ++p) {
      if (*p != '0' && *p != '.') {
        zero = false;
        break;
      }
    }
    if (zero) ++first;
  }
  out.append(first, last);
}

}  // namespace

void append_fixed(std::string& out, double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  std::array<char, kBufferSize> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{}) return;  // cannot happen with this buffer size
  append_without_negative_zero(out, buf.data(), r.ptr);
}

std::string fixed_text(double value, int decimals) {
  std::string s;
  append_fixed(s, value, decimals);
  return s;
}

void append_shortest(std::string& out, double value) {
  std::array<char, kBufferSize> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  if (r.ec != std::errc{}) return;
  append_without_negative_zero(out, buf.data(), r.ptr);
}

std::string shortest_text(double value) {
  std::string s;
  append_shortest(s, value);
  return s;
}

}  // namespace qv
