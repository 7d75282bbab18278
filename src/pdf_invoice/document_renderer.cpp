#include "pdf_invoice/document_renderer.h"

#include <algorithm>
#include <utility>

#include "pdf_invoice/document_parts.h"
#include "pdf_invoice/logo_image.h"
#include "pdf_invoice/pdf_number.h"
#include "pdf_invoice/pdf_writer.h"
#include "platform/text.h"

namespace qv {

float DocumentStyle::baseline_offset() const { return std::max(0.28f * row_height, 1.2f); }

DocumentStyle document_style(bool compact) {
  if (!compact) return DocumentStyle{16, 6, 28, 78};
  // The closing blocks stand at fixed heights from 71 mm up to about 73 mm in both styles, so
  // the compact table ends at 74 mm on the last page rather than running down under them.
  return DocumentStyle{12, 5, 24, 74};
}

std::string supply_line(bool inter_state) {
  return inter_state ? "Inter-state \xC2\xB7 IGST" : "Intra-state \xC2\xB7 CGST + SGST";
}

std::string rupees(double amount) { return "Rs. " + format_fixed(amount, 2); }

std::string join_parts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

LogoSize logo_size(const PdfImage& image) {
  const float w = static_cast<float>(image.width) / kMmDivisor;
  const float h = static_cast<float>(image.height) / kMmDivisor;
  if (w <= 0 || h <= 0) return {};
  const float s = std::min({36 / w, 18 / h, 1.0f});
  return {s * w, s * h};
}

std::shared_ptr<const PdfImage> load_profile_logo(const BusinessProfile& profile) {
  if (is_blank(profile.logo_path)) return nullptr;
  auto image = read_logo_file(profile.logo_path);
  if (!image) return nullptr;
  return std::make_shared<const PdfImage>(std::move(*image));
}

PdfDocument layout_document(const BusinessProfile& profile, const Invoice& document,
                            const DocumentLabels& labels, bool compact,
                            std::shared_ptr<const PdfImage> logo) {
  if (logo && (logo->width == 0 || logo->height == 0)) logo.reset();
  const DocumentStyle style = document_style(compact);

  PdfDocument pdf;
  pdf.title = labels.title + " " + document.invoice_no;
  const std::size_t count = document.items.size();
  std::size_t next = 0;
  while (true) {
    PageOps ops;
    const bool first_page = pdf.pages.empty();
    const float head_y =
        first_page ? draw_first_page_header(ops, style, profile, document, labels, logo)
                   : draw_continuation_header(ops, style, document, labels);
    draw_column_heads(ops, style, head_y);

    PageRows rows = plan_page_rows(style, head_y, count - next);
    // Every later page has the same header, which leaves room for many rows; should a page
    // ever take none, its items go here rather than onto one empty page after another.
    if (!first_page && rows.items == 0) rows = {count - next, true, style.last_bottom};
    draw_item_rows(ops, style, document, next, rows, head_y);
    next += rows.items;

    if (!rows.last) {
      draw_continued_note(ops, style);
      pdf.pages.push_back(std::move(ops));
      continue;
    }
    draw_closing_blocks(ops, style, profile, document, labels);
    pdf.pages.push_back(std::move(ops));
    break;
  }
  return pdf;
}

Result<std::string> render_document(const BusinessProfile& profile, const Invoice& document,
                                    const DocumentLabels& labels, bool compact) {
  return write_pdf(layout_document(profile, document, labels, compact, load_profile_logo(profile)));
}

}  // namespace qv
