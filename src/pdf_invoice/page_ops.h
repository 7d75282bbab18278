#pragma once
// A page is built as a list of drawing records that a writer later replays into the PDF
// library. Layouts and their tests work on this list, so a test reads what a page draws
// without parsing PDF bytes, and a record keeps what the library would silently drop (an
// empty text still is a whole text object here).
//
// Every position and size in a record is in PDF points, measured from the page's bottom-left
// corner; the primitives (primitives.h) take millimetres and convert.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace qv {

// Millimetres to points, in single precision as the layouts use it.
inline constexpr float kPointsPerMm = 2.834646f;
// The divisor that turns an estimated width in points back into millimetres.
inline constexpr float kMmDivisor = 2.83465f;

inline constexpr float kA4WidthMm = 210.0f;
inline constexpr float kA4HeightMm = 297.0f;

// An RGB colour, each component from 0 (none) to 1 (full), without a colour profile.
struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

[[nodiscard]] constexpr Rgb grey(float level) { return Rgb{level, level, level}; }

// The built-in text faces of every PDF reader; nothing is embedded. Text is shown with
// WinAnsiEncoding, so what a face can print is the Windows-1252 repertoire.
enum class PdfFont {
  Helvetica,
  HelveticaBold,
  HelveticaOblique,
  HelveticaBoldOblique,
  TimesRoman,
  TimesBold,
  TimesItalic,
  TimesBoldItalic,
  Courier,
  CourierBold,
  CourierOblique,
  CourierBoldOblique,
};

// The font's PostScript name as the PDF names it ("Times-Bold").
[[nodiscard]] const char* pdf_font_name(PdfFont font);

// One text object: BT, Td to (x, y), Tf font size, TL size, rg fill, the string, ET.
// `text` is UTF-8 as shown (already normalised by the primitive that made the record).
struct TextOp {
  float x = 0;
  float y = 0;
  PdfFont font = PdfFont::Helvetica;
  float size = 0;
  Rgb fill;
  std::string text;
  friend bool operator==(const TextOp&, const TextOp&) = default;
};

// A stroked straight line: RG colour, w width, a two-point open path, S.
struct RuleOp {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  float width = 0;
  Rgb stroke;
  friend bool operator==(const RuleOp&, const RuleOp&) = default;
};

// A filled rectangle, not stroked: rg colour, a closed four-corner path, f (non-zero
// winding). Stored with left <= right and bottom <= top whatever order the corners came in.
struct BoxOp {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
  Rgb fill;
  friend bool operator==(const BoxOp&, const BoxOp&) = default;
};

// A decoded picture: 8-bit RGB pixels row by row from the top, and optionally one 8-bit
// alpha value per pixel (empty when the picture is opaque), written as a soft mask.
struct PdfImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
  std::vector<std::uint8_t> alpha;
};

// The image drawn with its lower-left corner at (x, y), w wide and h high. Records that
// share one PdfImage write it into the file once.
struct ImageOp {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  std::shared_ptr<const PdfImage> image;
  friend bool operator==(const ImageOp&, const ImageOp&) = default;
};

using PageOp = std::variant<TextOp, RuleOp, BoxOp, ImageOp>;

// The drawing records of one page in the order appended; later records paint over earlier.
using PageOps = std::vector<PageOp>;

// A whole document: its title and its A4 pages in order.
struct PdfDocument {
  std::string title;
  std::vector<PageOps> pages;
};

}  // namespace qv
