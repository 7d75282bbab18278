#pragma once
// The classic tax-invoice layout: a stationery-style form in the serif built-in faces with a
// boxed header, a ruled item table of fixed-height rows, the tax rows, grand total and amount
// in words inside the table, then bank details, the declaration and the signature. It reads
// the profile and the invoice only; no database, no file but the logo.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "models/business.h"
#include "models/documents.h"
#include "pdf_invoice/page_ops.h"
#include "platform/result.h"

namespace qv {

// The pages and title of the invoice in the classic layout, with the given (or no) logo in
// the first page's header; render_classic_invoice writes exactly this document.
[[nodiscard]] PdfDocument layout_classic_invoice(const BusinessProfile& profile,
                                                 const Invoice& invoice,
                                                 std::shared_ptr<const PdfImage> logo = nullptr);

// The PDF bytes of layout_classic_invoice with the profile's logo (none when it cannot be
// read); the title is "TAX INVOICE " and the number.
[[nodiscard]] Result<std::string> render_classic_invoice(const BusinessProfile& profile,
                                                         const Invoice& invoice);

// Text helpers of this layout. Every text is normalised (pdf_safe_text) and filled with
// grey 0.08; widths are the estimate of pdf_text.h times 0.92, since the serif faces run
// narrower than the estimate.
void push_classic_text(PageOps& ops, float x, float y, float size, PdfFont font,
                       std::string_view text);
void push_classic_right(PageOps& ops, float right_x, float y, float size, PdfFont font,
                        std::string_view text);
// Centred on the page's middle, x = 105 mm.
void push_classic_centred(PageOps& ops, float y, float size, PdfFont font,
                          std::string_view text);

// A bold label and, when not empty, its regular value 1.5 mm after it. Returns the x just
// after the last text drawn (the value's end, or the label's end plus 1.5).
float classic_cell_text(PageOps& ops, float x, float y, float size, std::string_view label,
                        std::string_view value);

// One 9 pt row of the invoice-details box: label, the value, "Date:" and the second value,
// at the four x positions; then y moves 4 mm down. Neither value is cut, and both are
// measured with the face's own widths: a value (a document number) too wide for its room
// before "Date:" is set smaller, down to 6 pt, and beyond that "Date:" and the second value
// move right by what it still needs; a second value that would end past 205 mm (the page's
// edge less the printers' unprinted 5 mm) is set smaller.
void classic_label_value(PageOps& ops, const std::array<float, 4>& xs, std::string_view label,
                         std::string_view value, std::string_view second_value, float& y);

// The size of the business name (already in capitals) in the header: 20 pt, or smaller so
// that it measures `max_width` mm (168 without a logo), never below 14 pt.
[[nodiscard]] float classic_name_size(std::string_view name, float max_width = 168);

}  // namespace qv
