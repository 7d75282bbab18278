/*
 * Tests the text helpers that prepare strings for PDF pages. pdf_safe_text normalises white space,
 * punctuation and controls. truncate_text and the wrappers cut or split by characters or by
 * estimated width. estimate_text_width and to_capitals measure and transform, the encoders turn
 * UTF-8 into single-byte font encodings, and format_fixed prints numbers. Cases are table-driven,
 * and each failure prints its input.
 */
#include "pdf_invoice/pdf_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_invoice/pdf_encoding.h"
#include "pdf_invoice/pdf_number.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// Runs of white space, including no-break and em spaces, shrink to one space, and both ends are
// trimmed. Typographic punctuation becomes ASCII, and the rupee sign becomes a space that then
// merges or is trimmed: "₹ 1,200" gives "1,200". Other printable characters pass through, and a
// byte that is not valid UTF-8 becomes U+FFFD.
TEST(PdfSafeText, NormalisesPunctuationControlsAndWhiteSpace) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"\tA  B\nC", "A B C"},
      {"  lead and trail \r\n", "lead and trail"},
      {"\xE2\x82\xB9 1,200", "1,200"},                    // ₹ 1,200
      {"Pay\xE2\x82\xB9now", "Pay now"},                   // ₹ between words
      {"a\xE2\x80\x93" "b\xE2\x80\x94" "c", "a-b-c"},      // en and em dash
      {"\xE2\x80\x98q\xE2\x80\x99", "'q'"},                // curly single quotes
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\"q\""},              // curly double quotes
      {"wait\xE2\x80\xA6", "wait."},                       // ellipsis
      {"x\x7Fy\xC2\x85z", "x y z"},                        // DEL and a C1 control
      {"caf\xC3\xA9 \xC2\xB7 \xC3\x97", "caf\xC3\xA9 \xC2\xB7 \xC3\x97"},  // é · × kept
      {"\xE2\x80\x95\xE2\x80\x9A\xE2\x80\x9E", "\xE2\x80\x95\xE2\x80\x9A\xE2\x80\x9E"},
      {"a\xC2\xA0\xE2\x80\x83" "b", "a b"},                // no-break and em space
      {"", ""},
      {" \t\n ", ""},
      {"bad\xFFtail", "bad\xEF\xBF\xBDtail"},              // invalid byte -> U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(pdf_safe_text(c.in), c.out) << c.in;
}

// ascii_punctuation appends to its output rather than returning a string. It turns the tab into
// one space but keeps the double space, so collapsing runs is pdf_safe_text's own step. Applying
// pdf_safe_text twice equals applying it once.
TEST(PdfSafeText, AsciiPunctuationAppendsAndKeepsWhiteSpaceRuns) {
  std::string out = "x:";
  ascii_punctuation("\t\xE2\x80\x9C" "a  b\xE2\x80\x9D", out);
  EXPECT_EQ(out, "x: \"a  b\"");
  EXPECT_EQ(pdf_safe_text(pdf_safe_text("\tA  B\nC")), "A B C");
}

// The limit counts characters, not bytes, and includes the three-dot ellipsis: eleven letters at
// 10 keep seven plus "...", and a limit of 3 leaves only "...". White space is collapsed before
// measuring, so the padded "spaced out" fits in 10.
TEST(TruncateText, CutsByCharactersWithAnEllipsis) {
  struct Case {
    const char* in;
    std::size_t max;
    const char* out;
  };
  const Case cases[] = {
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghijk", 10, "abcdefg..."},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 10,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9..."},
      {"  spaced   out  ", 10, "spaced out"},
      {"abcd", 3, "..."},
      {"", 5, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(truncate_text(c.in, c.max), c.out) << c.in;
    // Whatever the input, the result never exceeds the limit in characters.
    EXPECT_LE(char_count(truncate_text(c.in, c.max)), c.max) << c.in;
  }
}

// A line holds at most max characters, counting one space between words. A word longer than max
// gets a line of its own, unbroken. Empty or blank input gives no lines at all.
TEST(WrapWords, WrapsAtWordsAndNeverBreaksOne) {
  const std::string long_word(50, 'x');
  struct Case {
    std::string in;
    std::size_t max;
    Lines out;
  };
  const Case cases[] = {
      {"", 10, {}},
      {" \t \n", 10, {}},
      {"abcd efgh", 9, {"abcd efgh"}},
      {"abcd efgh", 8, {"abcd", "efgh"}},
      {long_word, 38, {long_word}},
      {"a " + long_word + " b", 38, {"a", long_word, "b"}},
      {"one  two\tthree\nfour", 9, {"one two", "three", "four"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 9,
       {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}},
  };
  // The last case is four two-byte characters, a space and four more: nine characters in eighteen
  // bytes, so it fits in 9.
  for (const auto& c : cases) EXPECT_EQ(wrap_words(c.in, c.max), c.out) << c.in;
}

// Fitting is inclusive: 59.4 pt fits exactly in 59.4, while 59.3 forces the break. One word wider
// than the limit still stays whole, and a blank string gives no lines.
TEST(WrapWords, WidthWrapKeepsEachLineWithinTheWidth) {
  // "AAAA" is 4 × 0.68 × 10 = 27.2 pt; with a space (5 pt) two of them are 59.4 pt.
  EXPECT_EQ(wrap_words_to_width("AAAA AAAA", 10, 59.4f), (Lines{"AAAA AAAA"}));
  EXPECT_EQ(wrap_words_to_width("AAAA AAAA", 10, 59.3f), (Lines{"AAAA", "AAAA"}));
  EXPECT_EQ(wrap_words_to_width("WIDEWORD", 10, 5.0f), (Lines{"WIDEWORD"}));
  EXPECT_TRUE(wrap_words_to_width(" ", 10, 50).empty());
}

// Each description is wrapped at 38 characters, and only its first two lines are kept. An empty
// description still yields one empty line, unlike wrap_words, so every item gets at least one row.
TEST(WrapDescriptions, OneOrTwoLinesPerItem) {
  std::vector<LineItem> items(4);
  items[0].description = "";
  items[1].description = "Steel bolts M8";
  // Three lines of 38: only the first two are kept.
  items[2].description = std::string(30, 'a') + " " + std::string(30, 'b') + " " +
                         std::string(30, 'c');
  items[3].description = std::string(50, 'z');
  const auto lines = wrap_descriptions(items);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (Lines{""}));
  EXPECT_EQ(lines[1], (Lines{"Steel bolts M8"}));
  EXPECT_EQ(lines[2], (Lines{std::string(30, 'a'), std::string(30, 'b')}));
  EXPECT_EQ(lines[3], (Lines{std::string(50, 'z')}));
}

// The cases fix the factors. An upper-case letter is 0.68 of the size; lower case, '-' and a
// non-ASCII character are 0.52; a space is 0.5. "1,234.50" at 8 pt is 32 pt, four ems over eight
// characters.
TEST(EstimateTextWidth, SumsTheCharacterFactors) {
  struct Case {
    const char* text;
    float size;
    float width;
  };
  const Case cases[] = {
      {"1,234.50", 8, 32.0f},
      {"AB", 10, 13.6f},
      {"ab", 10, 10.4f},
      {" ", 10, 5.0f},
      {"-", 10, 5.2f},
      {"\xC3\xA9", 10, 5.2f},  // one non-ASCII character, not two bytes
      {"", 10, 0.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(estimate_text_width(c.text, c.size), c.width) << c.text;
}

// ASCII and accented Latin letters gain their capitals in UTF-8, while digits, '/' and spaces stay
// as they are.
TEST(Capitals, CoverAsciiAndLatinLetters) {
  EXPECT_EQ(to_capitals("m/s caf\xC3\xA9 \xC3\xBF\xC3\x9F 1"), "M/S CAF\xC3\x89 \xC5\xB8\xC3\x9F 1");
}

// Each character outside the repertoire, C1 controls included, becomes one '?'. Invalid UTF-8
// gives one '?' per bad byte, so a cut-off sequence yields one and an encoded surrogate's three
// bytes yield three.
TEST(WinAnsi, MapsTheWindows1252RepertoireAndMarksTheRest) {
  struct Case {
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"Caf\xC3\xA9", "Caf\xE9"},
      {"a \xC2\xB7 b", "a \xB7 b"},
      {"\xE2\x82\xAC" "5", "\x80" "5"},
      {"\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x94", "\x93\x94\x97"},
      {"\xC5\xA0\xC5\xB8", "\x8A\x9F"},
      {"\xE2\x82\xB9", "?"},          // rupee sign: not in Windows-1252
      {"\xE0\xA4\x85", "?"},          // Devanagari letter
      {"\xF0\x9F\x98\x80", "?"},      // emoji
      {"\xC2\x81", "?"},              // C1 control
      {"x\xC3", "x?"},                // cut-off sequence
      {"\xED\xA0\x80", "???"},        // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(to_win_ansi(c.utf8), c.bytes) << c.utf8;
  // PDFDocEncoding leaves ASCII unchanged and keeps e acute at the same byte as WinAnsi. The euro
  // and the dash go to other bytes than WinAnsi uses, and the rupee is still marked '?'.
  EXPECT_EQ(to_pdf_doc_encoding("TAX INVOICE INV-0007"), "TAX INVOICE INV-0007");
  EXPECT_EQ(to_pdf_doc_encoding("\xE2\x82\xAC \xC3\xA9 \xE2\x80\x94 \xE2\x82\xB9"), "\xA0 \xE9 \x84 ?");
}

// Rounding works on the exact binary value, with halves going to even. 0.125 is exact and gives
// "0.12"; 1.005 is stored just below and gives "1.00". A result that rounds to zero drops the
// minus sign, while -12.345 keeps it.
TEST(FormatFixed, IsCorrectlyRoundedAndNeverNegativeZero) {
  struct Case {
    double value;
    int decimals;
    const char* out;
  };
  const Case cases[] = {
      {1180, 2, "1180.00"},  {2.5, 2, "2.50"},   {2.0004, 0, "2"},  {0.125, 2, "0.12"},
      {1.005, 2, "1.00"},    {-0.001, 2, "0.00"}, {-0.0, 2, "0.00"}, {-12.345, 1, "-12.3"},
      {12.0, 0, "12"},       {1e15, 2, "1000000000000000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.value, c.decimals), c.out) << c.value;
}

}  // namespace
}  // namespace qv
