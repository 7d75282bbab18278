/*
 * Decodes one UTF-8 character at a time: the lead byte sets the length and payload bits, the
 * second byte must fall in a narrowed range, and each continuation byte adds six bits.
 * is_valid_utf8 walks a whole string with that decoder, and append_utf8 encodes in the other
 * direction.
 */
#include "platform/utf8.h"

namespace qv {

Utf8Char decode_utf8(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need = 0;
  char32_t c = 0;
  // The allowed range of the second byte excludes overlong forms, surrogates and values
  // above U+10FFFF at the first step, so their maximal subpart is the lead byte alone.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  // C0 and C1 could only start overlong two-byte forms. They fall to the else branch along with F5
  // to FF and lone continuation bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {};
  }
  std::size_t len = 1;
  for (std::size_t k = 0; k < need; ++k) {
    // A sequence cut off by the end of the text reads as one U+FFFD over the bytes seen. For
    // example, E2 82 at the end gives length 2.
    if (i + len >= text.size()) return {kReplacementCharacter, len, false};
    const auto b = static_cast<unsigned char>(text[i + len]);
    const bool ok = k == 0 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
    if (!ok) return {kReplacementCharacter, len, false};
    // E2 82 AC folds as 0x02, then 0x82, then 0x20AC.
    c = (c << 6) | (b & 0x3F);
    ++len;
  }
  return {c, len, true};
}

bool is_valid_utf8(std::string_view text) {
  // Empty text counts as valid, and each step moves at least one byte because every decode takes
  // one or more.
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8(text, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

void append_utf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace qv
