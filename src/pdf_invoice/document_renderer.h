#pragma once
// The shared A4 layout of every document kind but the classic tax invoice: a header with the
// business (and its logo) and the document's title, number and date, the business and party
// blocks, an item table that runs over as many pages as it needs, and on the last page the
// totals, amount in words, bank, transport, reference, notes, signature and footer.
// Each kind differs only by its DocumentLabels; two page styles differ in margin, row height
// and table bottoms. It reads the profile and the document only: no database, no file but
// the logo.
#include <cstddef>
#include <memory>
#include <string>

#include "models/business.h"
#include "models/documents.h"
#include "pdf_invoice/page_ops.h"
#include "platform/result.h"

namespace qv {

// The per-kind texts.
struct DocumentLabels {
  std::string title;        // heads page 1; starts later pages' heading and the PDF title
  std::string subtitle;     // under the title; empty: the supply line
  std::string party_label;  // caption of the party column ("BILL TO", "SUPPLIER", ...)
  std::string footer;       // last page's footer; empty: kDefaultDocumentFooter
  std::string reference;    // shown under "REFERENCE" on the last page; blank: none
};

inline constexpr const char* kDefaultDocumentFooter = "This is a computer-generated document.";

// The page geometry of a style, in millimetres.
struct DocumentStyle {
  float margin = 16;       // left, right and top
  float row_height = 6;    // of the item table
  float bottom = 28;       // lowest table edge of a page that continues
  float last_bottom = 78;  // lowest table edge of the page with the closing blocks

  [[nodiscard]] float right() const { return kA4WidthMm - margin; }
  [[nodiscard]] float top() const { return kA4HeightMm - margin; }
  // The left edge of the party column (109 in both styles).
  [[nodiscard]] float party_x() const { return (margin + right()) / 2 + 4; }
  // The text baseline above a table row's lower edge.
  [[nodiscard]] float baseline_offset() const;
};

// The standard style (margin 16, rows 6, bottoms 28 and 78) or the compact one (12, 5, 24 and
// 74: its last-page table stops above the closing blocks, which stand at the same heights).
[[nodiscard]] DocumentStyle document_style(bool compact);

// "Inter-state · IGST" or "Intra-state · CGST + SGST".
[[nodiscard]] std::string supply_line(bool inter_state);

// The rows one page takes from the items not yet drawn, below its column heads at `head_y`.
struct PageRows {
  std::size_t items = 0;  // item rows drawn on this page
  bool last = false;      // the page carries the closing blocks
  float bottom = 0;       // the lowest edge its table may reach
};

// The page-break rule. All remaining items that fit above the last-page bottom make the last
// page. Otherwise the page's table runs down to the ordinary bottom; and when all remaining
// items would fit there, the page takes only those that fit above the last-page bottom and
// carries the rest to a further page, so that no row ever lies under the closing blocks.
[[nodiscard]] PageRows plan_page_rows(const DocumentStyle& style, float head_y,
                                      std::size_t remaining);

// The logo's drawn size: one pixel is one point, fitted into 36 × 18 mm, never enlarged.
struct LogoSize {
  float width = 0;
  float height = 0;
};
[[nodiscard]] LogoSize logo_size(const PdfImage& image);

// The profile's logo: none when its path is blank, or the file cannot be read or decoded
// (a logo above 4096 × 4096 pixels included); the document is then drawn without one.
[[nodiscard]] std::shared_ptr<const PdfImage> load_profile_logo(const BusinessProfile& profile);

// The pages and title of the document in the shared layout with the given (or no) logo;
// render_document writes exactly this.
[[nodiscard]] PdfDocument layout_document(const BusinessProfile& profile, const Invoice& document,
                                          const DocumentLabels& labels, bool compact,
                                          std::shared_ptr<const PdfImage> logo);

// The PDF bytes of the document, with the profile's logo read once for all pages.
[[nodiscard]] Result<std::string> render_document(const BusinessProfile& profile,
                                                  const Invoice& document,
                                                  const DocumentLabels& labels, bool compact);

}  // namespace qv
