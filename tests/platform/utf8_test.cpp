/*
 * Checks decode_utf8, is_valid_utf8, append_utf8 and next_code_point against each other. decoded()
 * walks a text by the length each decode reports, so a case's expected string shows how many bytes
 * the decoder takes for every character, broken ones included. The encoding test feeds encoder
 * output back through the decoder.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Each character as "U+XXXX", a broken one as "?", with the bytes it took.
std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8(text, i);
    char buf[32];
    // %04X pads to at least four digits, so U+1F600 prints as 1F600 and ASCII as 0041.
    if (c.valid) std::snprintf(buf, sizeof buf, "[%04X/%zu]", static_cast<unsigned>(c.code_point), c.length);
    else std::snprintf(buf, sizeof buf, "[?/%zu]", c.length);
    out += buf;
    // The walk moves on by the reported length, so "a\xE2\x82" yields [0061/1][?/2], and the loop
    // ends only while every length is above zero.
    i += c.length;
  }
  return out;
}

TEST(Utf8, DecodesWellFormedAndReplacesEachBrokenStartOnce) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
    bool valid;
  };
  // Overlong, surrogate and out-of-range forms are refused a byte at a time ([?/1] each), while a
  // well-formed prefix cut short is taken as one broken unit ([?/2], [?/3]).
  const Case cases[] = {
      {"ascii", "Ab", "[0041/1][0062/1]", true},
      {"two bytes", "\xC3\xA9", "[00E9/2]", true},
      {"rupee sign", "\xE2\x82\xB9", "[20B9/3]", true},
      {"four bytes", "\xF0\x9F\x98\x80", "[1F600/4]", true},
      {"last code point", "\xF4\x8F\xBF\xBF", "[10FFFF/4]", true},
      {"lone continuation", "\x80" "a", "[?/1][0061/1]", false},
      {"overlong two bytes", "\xC0\xAF", "[?/1][?/1]", false},
      {"overlong three bytes", "\xE0\x80\xAF", "[?/1][?/1][?/1]", false},
      {"surrogate", "\xED\xA0\x80", "[?/1][?/1][?/1]", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "[?/1][?/1][?/1][?/1]", false},
      {"cut off at the end", "a\xE2\x82", "[0061/1][?/2]", false},
      {"cut off before ascii", "\xE2\x82" "5", "[?/2][0035/1]", false},
      {"cut four-byte form", "\xF0\x9F\x98" "x", "[?/3][0078/1]", false},
      {"invalid lead", "\xFF\xFE", "[?/1][?/1]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decoded(c.text), c.expected);
    EXPECT_EQ(is_valid_utf8(c.text), c.valid);
  }
  // Empty text has no broken character, so it counts as valid.
  EXPECT_TRUE(is_valid_utf8(""));
}

TEST(Utf8, EncodesWhatItDecodes) {
  for (char32_t c : {char32_t{0x41}, char32_t{0xE9}, char32_t{0x20B9}, char32_t{0x2699}, char32_t{0x1F600},
                     char32_t{0x10FFFF}}) {
    std::string s;
    append_utf8(s, c);
    std::size_t i = 0;
    // i must land on s.size(), so the decoder takes the whole encoding and nothing more.
    EXPECT_EQ(next_code_point(s, i), c);
    EXPECT_EQ(i, s.size());
  }
  std::string s;
  append_utf8(s, 0xD800);
  append_utf8(s, 0x110000);
  // Both the surrogate and the value past U+10FFFF come out as the three-byte encoding of U+FFFD.
  EXPECT_EQ(s, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qv
