/*
 * Trims Unicode white space from UTF-8 text by decoding one code point at a time, so a multi-byte
 * space goes whole and no character is cut.
 */
#include "platform/text.h"

#include "platform/utf8.h"

namespace qv {
namespace {

bool is_space_cp(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char32_t decode_at(std::string_view s, size_t i, size_t& len) {
  const Utf8Char c = decode_utf8(s, i);
  len = c.length;
  return c.code_point;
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
  // A forward scan keeps end one past the last non-space: for "a" then U+3000 (three bytes), end
  // stays 1.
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
