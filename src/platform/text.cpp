#include "platform/text.h"

namespace qv {
namespace {

bool is_space_cp(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point starting at s[i]; `len` receives its byte length (1 for invalid bytes).
char32_t decode_at(std::string_view s, size_t i, size_t& len) {
  auto b = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b < 0x80) return b;
  size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (need == 0 || i + need > s.size()) return 0xFFFD;
  char32_t c = b & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (cb & 0x3F);
  }
  len = need;
  return c;
}

}  // namespace

std::string trim(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    size_t len;
    if (!is_space_cp(decode_at(s, start, len))) break;
    start += len;
  }
  size_t end = start;  // one past the last non-space code point
  for (size_t i = start; i < s.size();) {
    size_t len;
    char32_t c = decode_at(s, i, len);
    i += len;
    if (!is_space_cp(c)) end = i;
  }
  return std::string(s.substr(start, end - start));
}

bool is_blank(std::string_view s) { return trim(s).empty(); }

}  // namespace qv
