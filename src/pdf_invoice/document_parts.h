#pragma once
// The pieces of the shared document layout (document_renderer.h), one per block of a page.
// Each appends to the page's operation list; positions are millimetres from the page's
// bottom-left corner, type sizes points.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_invoice/document_renderer.h"

namespace qv {

// The greys of the layout.
inline constexpr Rgb kDocMain = grey(0.1f);       // names, title, number, cells, amounts
inline constexpr Rgb kDocSecondary = grey(0.45f); // subtitle, details, column heads, labels
inline constexpr Rgb kDocCaption = grey(0.55f);   // captions, "Continued", the footer
inline constexpr Rgb kDocStrong = grey(0.2f);     // header rule, head rule, table end, total
inline constexpr Rgb kDocLight = grey(0.82f);     // party, row, continuation, signature rules
inline constexpr Rgb kDocStripe = grey(0.97f);    // every second table row

// "Rs. " and the amount with two decimals.
[[nodiscard]] std::string rupees(double amount);

// The parts joined with the separator.
[[nodiscard]] std::string join_parts(const std::vector<std::string>& parts,
                                     std::string_view separator);

// Page 1: the logo, the business lines, title, subtitle, number, date, the header rule and
// the FROM and party blocks. Returns the line of the table's column heads.
float draw_first_page_header(PageOps& ops, const DocumentStyle& style,
                             const BusinessProfile& profile, const Invoice& document,
                             const DocumentLabels& labels,
                             const std::shared_ptr<const PdfImage>& logo);

// Every later page: "{title} {number}  ·  continued" and its rule. Returns the heads' line.
float draw_continuation_header(PageOps& ops, const DocumentStyle& style,
                               const Invoice& document, const DocumentLabels& labels);

// The column heads above `head_y` and the rule on it.
void draw_column_heads(PageOps& ops, const DocumentStyle& style, float head_y);

// The page's item rows (items first .. first + rows.items − 1), the empty rows and short band
// that fill the table down to rows.bottom, and the table's closing rule.
void draw_item_rows(PageOps& ops, const DocumentStyle& style, const Invoice& document,
                    std::size_t first, const PageRows& rows, float head_y);

// "Continued on next page" under the table of a page that is not the last.
void draw_continued_note(PageOps& ops, const DocumentStyle& style);

// The last page's totals, amount in words, bank, transport, reference, notes, signature
// and footer.
void draw_closing_blocks(PageOps& ops, const DocumentStyle& style,
                         const BusinessProfile& profile, const Invoice& document,
                         const DocumentLabels& labels);

}  // namespace qv
