#include "pdf_invoice/primitives.h"

#include <algorithm>
#include <string>
#include <utility>

#include "pdf_invoice/pdf_text.h"

namespace qv {
namespace {

float pt(float mm) { return mm * kPointsPerMm; }

// More characters than any line of an A4 page can show at the smallest type used; a longer
// text (a stored name of a megabyte) is cut, so no text can make libharu refuse the page.
constexpr std::size_t kMaxTextChars = 300;

}  // namespace

void push_text_in(PageOps& ops, float x, float y, float size, PdfFont font, Rgb colour,
                  std::string_view text) {
  ops.emplace_back(TextOp{pt(x), pt(y), font, size, colour, truncate_text(text, kMaxTextChars)});
}

void push_text(PageOps& ops, float x, float y, float size, bool bold, Rgb colour,
               std::string_view text) {
  push_text_in(ops, x, y, size, bold ? PdfFont::HelveticaBold : PdfFont::Helvetica, colour,
               text);
}

void push_text_right(PageOps& ops, float right_x, float y, float size, bool bold, Rgb colour,
                     std::string_view text) {
  const std::string normalised = truncate_text(text, kMaxTextChars);
  const float width = estimate_text_width(normalised, size);
  push_text(ops, right_x - width / kMmDivisor, y, size, bold, colour, normalised);
}

void draw_rule(PageOps& ops, float x1, float x2, float y, float width, Rgb colour) {
  ops.emplace_back(RuleOp{pt(x1), pt(y), pt(x2), pt(y), width, colour});
}

void draw_vertical_rule(PageOps& ops, float x, float y1, float y2, float width, Rgb colour) {
  ops.emplace_back(RuleOp{pt(x), pt(y1), pt(x), pt(y2), width, colour});
}

void fill_box(PageOps& ops, float x1, float y1, float x2, float y2, Rgb colour) {
  ops.emplace_back(BoxOp{pt(std::min(x1, x2)), pt(std::min(y1, y2)), pt(std::max(x1, x2)),
                         pt(std::max(y1, y2)), colour});
}

void draw_image(PageOps& ops, std::shared_ptr<const PdfImage> image, float x, float y,
                float width, float height) {
  if (!image) return;
  ops.emplace_back(ImageOp{pt(x), pt(y), pt(width), pt(height), std::move(image)});
}

}  // namespace qv
