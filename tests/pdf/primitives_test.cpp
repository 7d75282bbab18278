/*
 * Tests the helpers that append drawing records to a page's list. Positions are given in
 * millimetres and stored in points, text is normalised before it is stored or measured, and
 * text_width uses the faces' own metrics. Each case reads the appended record back from the
 * variant with std::get.
 */
#include "pdf_invoice/primitives.h"

#include <gtest/gtest.h>

#include <variant>

namespace qv {
namespace {

constexpr Rgb kInk = grey(0.1f);

TEST(PushText, AppendsOneTextObjectInPointsWithTheNormalisedText) {
  PageOps ops;
  push_text(ops, 10, 20, 9, false, kInk, "\tHello \xE2\x80\x94  world\n");
  push_text(ops, 10, 20, 9, true, kInk, "");
  ASSERT_EQ(ops.size(), 2u);
  const auto& regular = std::get<TextOp>(ops[0]);
  // 2.834646 points per millimetre is 72 points per inch over 25.4 mm.
  EXPECT_FLOAT_EQ(regular.x, 10 * 2.834646f);
  EXPECT_FLOAT_EQ(regular.y, 20 * 2.834646f);
  EXPECT_EQ(regular.font, PdfFont::Helvetica);
  EXPECT_FLOAT_EQ(regular.size, 9);
  EXPECT_EQ(regular.fill, kInk);
  // The tab, the newline and the double space collapse, and the em dash becomes '-'.
  EXPECT_EQ(regular.text, "Hello - world");
  // An empty text still is a whole text object in the list.
  const auto& empty = std::get<TextOp>(ops[1]);
  // The bold flag alone selects HelveticaBold over Helvetica.
  EXPECT_EQ(empty.font, PdfFont::HelveticaBold);
  EXPECT_EQ(empty.text, "");
}

TEST(PushText, RightAlignmentMeasuresTheNormalisedText) {
  struct Case {
    const char* text;
    const char* shown;
    float width_pt;  // estimated at 8 pt
  };
  const Case cases[] = {
      {"1,234.50", "1,234.50", 32.0f},
      {"\xE2\x82\xB9 1,234.50", "1,234.50", 32.0f},  // the rupee sign and space vanish
      {"AB", "AB", 10.88f},
  };
  for (const auto& c : cases) {
    PageOps ops;
    push_text_right(ops, 196.5f, 100, 8, false, kInk, c.text);
    ASSERT_EQ(ops.size(), 1u);
    const auto& t = std::get<TextOp>(ops[0]);
    EXPECT_EQ(t.text, c.shown);
    // The left edge is the right edge in millimetres minus the width turned from points into
    // millimetres, scaled back to points: 196.5 − 32.0 / 2.83465 ≈ 185.211 mm.
    EXPECT_FLOAT_EQ(t.x, (196.5f - c.width_pt / 2.83465f) * 2.834646f) << c.text;
  }
  PageOps ops;
  push_text_right(ops, 100, 50, 8, true, kInk, "1,234.50");
  // Bold "1,234.50" at 8 pt also spans 32 pt, since 11.289 mm times 2.834646 is about 32.0.
  EXPECT_NEAR(std::get<TextOp>(ops[0]).x / 2.834646f, 100 - 11.289f, 0.001f);
  EXPECT_EQ(std::get<TextOp>(ops[0]).font, PdfFont::HelveticaBold);
}

// Widths of the shown text in the face's own metrics (the standard font metrics of the
// built-in faces, in thousandths of an em), where the estimate by character class is off.
TEST(TextWidth, MeasuresWhatIsShownWithTheFacesOwnWidths) {
  // A width is the metric in thousandths of an em times the size over 1000. "MW" in Times is (889
  // + 944) × 10 / 1000 = 18.33 pt. "1,200" in Helvetica is four digits of 556 plus 2.78 pt for the
  // comma: 2502 × 10 / 1000 = 25.02 pt.
  struct Case {
    const char* text;
    PdfFont font;
    float size;
    float width_pt;
  };
  const Case cases[] = {
      {"MW", PdfFont::TimesRoman, 10, 18.33f},               // 889 + 944; estimated 13.6
      {"Date:", PdfFont::TimesBold, 9, 20.988f},             // 722 + 500 + 333 + 444 + 333
      {"0123456789", PdfFont::Helvetica, 10, 55.6f},         // 556 each; estimated 50
      {"\t\xE2\x82\xB9 1,200\n", PdfFont::Helvetica, 10, 25.02f},  // shown as "1,200"
      {"a \xE2\x80\x93 b", PdfFont::TimesRoman, 10, 17.77f},        // "a - b": 444 250 333 250 500
      {"\xC3\xA9\xCE\xA9", PdfFont::TimesRoman, 10, 8.88f},          // e acute, and "?" for omega
      {"ABC", PdfFont::Courier, 8, 14.4f},                   // 600 each
      {"", PdfFont::HelveticaBold, 9, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(text_width(c.text, c.font, c.size), c.width_pt, 1e-3) << c.text;
  }
}

// draw_rule takes a start x, an end x and one y, and draw_vertical_rule takes one x and a start
// and end y. Both store two end points as x1, y1, x2, y2 in points; width and colour are stored
// unscaled.
TEST(Rules, StrokeTwoPointPathsInPoints) {
  PageOps ops;
  draw_rule(ops, 12, 198, 255, 0.45f, grey(0.08f));
  draw_vertical_rule(ops, 24, 219.5f, 62, 0.4f, grey(0.45f));
  ASSERT_EQ(ops.size(), 2u);
  const auto& h = std::get<RuleOp>(ops[0]);
  EXPECT_EQ(h, (RuleOp{12 * kPointsPerMm, 255 * kPointsPerMm, 198 * kPointsPerMm,
                       255 * kPointsPerMm, 0.45f, grey(0.08f)}));
  const auto& v = std::get<RuleOp>(ops[1]);
  EXPECT_EQ(v, (RuleOp{24 * kPointsPerMm, 219.5f * kPointsPerMm, 24 * kPointsPerMm,
                       62 * kPointsPerMm, 0.4f, grey(0.45f)}));
}

// The box is stored with the smallest x and y first and the largest second, so swapped or crossed
// corners give the same record.
TEST(FillBox, CornersInEitherOrderFillTheSameRectangle) {
  PageOps ops;
  fill_box(ops, 10, 20, 50, 60, grey(0.9f));
  fill_box(ops, 50, 60, 10, 20, grey(0.9f));
  fill_box(ops, 50, 20, 10, 60, grey(0.9f));
  ASSERT_EQ(ops.size(), 3u);
  const BoxOp expected{10 * kPointsPerMm, 20 * kPointsPerMm, 50 * kPointsPerMm,
                       60 * kPointsPerMm, grey(0.9f)};
  for (const auto& op : ops) EXPECT_EQ(std::get<BoxOp>(op), expected);
}

TEST(DrawImage, RecordsThePlacementAndSkipsNoImage) {
  auto image = std::make_shared<PdfImage>(PdfImage{2, 1, {255, 0, 0, 0, 0, 255}, {}});
  PageOps ops;
  draw_image(ops, image, 16, 250, 36, 18);
  // A null image is skipped without adding a record.
  draw_image(ops, nullptr, 16, 250, 36, 18);
  ASSERT_EQ(ops.size(), 1u);
  const auto& op = std::get<ImageOp>(ops[0]);
  // The record shares the caller's image object instead of holding its own pixels.
  EXPECT_EQ(op.image.get(), image.get());
  EXPECT_FLOAT_EQ(op.width, 36 * kPointsPerMm);
  EXPECT_FLOAT_EQ(op.y, 250 * kPointsPerMm);
}

}  // namespace
}  // namespace qv
