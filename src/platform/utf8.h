#pragma once
// The one UTF-8 decoder of the program. Overlong forms, surrogates, values above U+10FFFF and
// cut-off sequences are not characters: each longest ill-formed start (the "maximal subpart"
// of the Unicode standard, at least one byte) reads as one U+FFFD, so a broken character
// becomes one replacement and the text after it is kept.
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
  char32_t code_point = kReplacementCharacter;
  std::size_t length = 1;  // bytes taken, at least 1
  bool valid = false;
};

// The character starting at text[i]; i must be below text.size().
[[nodiscard]] Utf8Char decode_utf8(std::string_view text, std::size_t i);

// Decodes the character starting at text[i] and moves i past it.
[[nodiscard]] inline char32_t next_code_point(std::string_view text, std::size_t& i) {
  const Utf8Char c = decode_utf8(text, i);
  i += c.length;
  return c.code_point;
}

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value past U+10FFFF).
void append_utf8(std::string& out, char32_t c);

}  // namespace qv
