#include "pdf_invoice/primitives.h"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "pdf_invoice/pdf_encoding.h"
#include "pdf_invoice/pdf_text.h"

namespace qv {
namespace {

float pt(float mm) { return mm * kPointsPerMm; }

// More characters than any line of an A4 page can show at the smallest type used; a longer
// text (a stored name of a megabyte) is cut, so no text can make libharu refuse the page.
constexpr std::size_t kMaxTextChars = 300;

constexpr std::size_t kFaces = static_cast<std::size_t>(PdfFont::CourierBoldOblique) + 1;

// Each face's advance widths, in thousandths of an em, for the 256 WinAnsiEncoding bytes the
// writer shows. Read once from libharu, the writer's own library, so a measured text is as
// wide as the text it writes; afterwards measuring needs no document, lock or allocation.
struct FaceWidths {
  bool ok = false;
  std::array<std::array<std::uint16_t, 256>, kFaces> widths{};
};

FaceWidths read_face_widths() {
  FaceWidths out;
  HPDF_Doc doc = HPDF_New(nullptr, nullptr);
  if (doc == nullptr) return out;
  out.ok = true;
  for (std::size_t face = 0; face < kFaces && out.ok; ++face) {
    HPDF_Font font =
        HPDF_GetFont(doc, pdf_font_name(static_cast<PdfFont>(face)), "WinAnsiEncoding");
    out.ok = font != nullptr;
    for (std::size_t b = 1; out.ok && b < 256; ++b) {
      const auto byte = static_cast<HPDF_BYTE>(b);
      out.widths[face][b] = static_cast<std::uint16_t>(HPDF_Font_TextWidth(font, &byte, 1).width);
    }
  }
  HPDF_Free(doc);
  return out;
}

const FaceWidths& face_widths() {
  static const FaceWidths widths = read_face_widths();
  return widths;
}

}  // namespace

float text_width(std::string_view text, PdfFont font, float size) {
  const std::string shown = truncate_text(text, kMaxTextChars);
  const FaceWidths& faces = face_widths();
  // Only a libharu that cannot start at all (no memory) leaves the tables unread; the
  // estimate then is the best measure there is.
  if (!faces.ok) return estimate_text_width(shown, size);
  const auto& widths = faces.widths[static_cast<std::size_t>(font)];
  std::uint32_t units = 0;
  for (const char c : to_win_ansi(shown)) units += widths[static_cast<unsigned char>(c)];
  return static_cast<float>(units) * size / 1000.0f;
}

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
