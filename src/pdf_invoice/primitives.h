#pragma once
// Drawing primitives, and the measure of the text they show: each primitive appends records
// to a page's operation list and never reads or removes one. Positions and lengths are
// millimetres from the page's bottom-left corner (x right, y up), converted to points by
// × 2.834646; type sizes and line widths are points and pass unchanged. Every primitive sets
// the colour (and width) it needs each time.
#include <memory>
#include <string_view>

#include "pdf_invoice/page_ops.h"

namespace qv {

// One text object at the left end of the baseline (x, y), in the given face, showing
// pdf_safe_text(text), cut to 300 characters (no line of a page holds more). Nothing is
// measured, wrapped or clipped; an empty text still makes a whole text object.
void push_text_in(PageOps& ops, float x, float y, float size, PdfFont font, Rgb colour,
                  std::string_view text);

// push_text_in with Helvetica, or Helvetica-Bold when `bold`.
void push_text(PageOps& ops, float x, float y, float size, bool bold, Rgb colour,
               std::string_view text);

// The normalised text ending at `right_x`: push_text at right_x − estimated width / 2.83465.
void push_text_right(PageOps& ops, float right_x, float y, float size, bool bold, Rgb colour,
                     std::string_view text);

// The width in points of what push_text_in shows for `text` in `font` at `size`: the text
// normalised and encoded as the writer encodes it, each character measured with the face's
// own metrics (libharu's tables of the built-in faces). Text fitted to a room with this keeps
// to it in print, where estimate_text_width may not: a serif M or W is far wider than it says.
[[nodiscard]] float text_width(std::string_view text, PdfFont font, float size);

// A horizontal line from (x1, y) to (x2, y), `width` points wide.
void draw_rule(PageOps& ops, float x1, float x2, float y, float width, Rgb colour);

// A vertical line from (x, y1) to (x, y2).
void draw_vertical_rule(PageOps& ops, float x, float y1, float y2, float width, Rgb colour);

// A filled rectangle between two corners given in either order along each axis.
void fill_box(PageOps& ops, float x1, float y1, float x2, float y2, Rgb colour);

// The image with its lower-left corner at (x, y), `width` × `height` millimetres. A null
// image draws nothing.
void draw_image(PageOps& ops, std::shared_ptr<const PdfImage> image, float x, float y,
                float width, float height);

}  // namespace qv
