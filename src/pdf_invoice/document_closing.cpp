// The closing blocks of the shared layout's last page: the totals column on the right, the
// amount in words, bank, transport, reference and notes on the left, then the signature
// and the footer.
#include <algorithm>
#include <string>
#include <vector>

#include "models/amount_in_words.h"
#include "pdf_invoice/document_parts.h"
#include "pdf_invoice/pdf_number.h"
#include "pdf_invoice/pdf_text.h"
#include "pdf_invoice/primitives.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

constexpr float kClosingTop = 71;  // first row of both columns
constexpr float kTotalsStep = 4.8f;
constexpr float kTotalsWidth = 70;  // the totals column runs from R − 70 to R
constexpr float kLineStep = 3.5f;
constexpr float kCaptionGap = 3.8f;
constexpr float kSignatureLine = 40;
// The gap the layout leaves between the lowest totals row and the signature line.
constexpr float kSignatureClearance = 4.5f;
constexpr float kWordsSize = 7;
constexpr float kWordsMinSize = 5.5f;
constexpr float kWordsTwoLines[2] = {68.3f, 66.0f};
constexpr float kDetailSize = 7.5f;

// The room of a left-column line: from the margin to just before the totals column.
float left_column_room(const DocumentStyle& style) {
  return (style.right() - kTotalsWidth - 2 - style.margin) * kMmDivisor;
}

// Draws the totals from 71 mm down; returns the baseline of the lowest row.
float draw_totals(PageOps& ops, const DocumentStyle& style, const Invoice& document) {
  const float r = style.right();
  const float label_x = r - kTotalsWidth;
  float y = kClosingTop;
  float lowest = y;
  const auto row = [&](const std::string& label, const std::string& value, bool bold = false) {
    push_text(ops, label_x, y, 8, bold, bold ? kDocMain : kDocSecondary, label);
    push_text_right(ops, r, y, 8, bold, kDocMain, value);
    lowest = y;
    y -= kTotalsStep;
  };

  if (document.discount_percent > 0.005) {
    row("Gross taxable", rupees(document.taxable_total + document.discount_amount));
    row("Discount (" + format_fixed(document.discount_percent, 1) + "%)",
        "-" + rupees(document.discount_amount));
  }
  row("Taxable amount", rupees(document.taxable_total));
  if (document.inter_state) {
    row("IGST", rupees(document.igst_total));
  } else {
    row("CGST", rupees(document.cgst_total));
    row("SGST", rupees(document.sgst_total));
  }
  draw_rule(ops, label_x, r, y + 2, 0.5f, kDocStrong);
  y -= 1.5f;
  row("Total", rupees(document.grand_total), true);

  const bool terms = !is_blank(document.payment_terms);
  if (terms || document.due_date != document.invoice_date) {
    y -= 1;
    if (terms) row("Terms", truncate_text(document.payment_terms, 18));
    row("Due date", format_date(document.due_date, "%d-%m-%Y"));
  }
  return lowest;
}

// The grand total in words between the margin and the totals column, printed whole: on one
// line at 7 pt, or smaller (down to 5.5 pt) when the words need it, and beyond that on two
// lines of 5.5 pt that still keep clear of the caption above and the bank block below.
void draw_amount_in_words(PageOps& ops, const DocumentStyle& style, double grand_total) {
  push_text(ops, style.margin, kClosingTop, 6.5f, false, kDocCaption, "AMOUNT IN WORDS");
  const std::string words = pdf_safe_text(amount_in_words(grand_total));
  const float room = left_column_room(style);
  const float width = estimate_text_width(words, kWordsSize);
  if (width <= room) {
    push_text(ops, style.margin, 67.6f, kWordsSize, false, kDocSecondary, words);
    return;
  }
  if (const float size = kWordsSize * room / width; size >= kWordsMinSize) {
    push_text(ops, style.margin, 67.6f, size, false, kDocSecondary, words);
    return;
  }
  std::vector<std::string> lines = wrap_words_to_width(words, kWordsMinSize, room);
  if (lines.size() > 2) {  // past any amount the program deals in: cut the second line
    std::string rest = lines[1];
    for (std::size_t i = 2; i < lines.size(); ++i) rest += " " + lines[i];
    std::size_t keep = char_count(rest);
    while (keep > 3 && estimate_text_width(truncate_text(rest, keep), kWordsMinSize) > room) {
      --keep;
    }
    lines = {lines[0], truncate_text(rest, keep)};
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    push_text(ops, style.margin, kWordsTwoLines[i], kWordsMinSize, false, kDocSecondary,
              lines[i]);
  }
}

void draw_caption(PageOps& ops, float x, float y, const char* caption) {
  push_text(ops, x, y, 7, false, kDocCaption, caption);
}

// A detail line at 7.5 pt; one wider than the column (a reference or an e-way bill line,
// which carry document numbers and are never cut) is set smaller, down to 5.5 pt. Measured
// as printed: Helvetica's digits are 0.556 em, wider than the estimate's half em.
void draw_detail(PageOps& ops, const DocumentStyle& style, float y, const std::string& text) {
  const float room = left_column_room(style);
  const float width = text_width(text, PdfFont::Helvetica, kDetailSize);
  const float size =
      width <= room ? kDetailSize : std::max(kDetailSize * room / width, kWordsMinSize);
  push_text(ops, style.margin, y, size, false, kDocSecondary, text);
}

std::vector<std::string> transport_lines(const Invoice& document) {
  std::vector<std::string> lines;
  if (!is_blank(document.transporter_name)) {
    lines.push_back(truncate_text("Transporter: " + document.transporter_name, 55));
  }
  if (!is_blank(document.transporter_id)) {
    lines.push_back("Transporter GSTIN: " + document.transporter_id);
  }
  std::vector<std::string> vehicle;
  if (!is_blank(document.transport_mode)) vehicle.push_back(document.transport_mode);
  if (!is_blank(document.vehicle_no)) vehicle.push_back("Veh " + document.vehicle_no);
  if (document.distance_km > 0) vehicle.push_back(format_fixed(document.distance_km, 0) + " km");
  if (!vehicle.empty()) lines.push_back(truncate_text(join_parts(vehicle, " \xC2\xB7 "), 55));
  if (!is_blank(document.eway_bill_no)) {
    std::string eway = "E-way: " + document.eway_bill_no;
    if (!is_blank(document.eway_bill_date)) eway += " (" + document.eway_bill_date + ")";
    lines.push_back(std::move(eway));
  }
  return lines;
}

// Amount in words, bank, transport, reference and notes at x = m; each block starts where
// the one above it ended.
void draw_left_column(PageOps& ops, const DocumentStyle& style, const BusinessProfile& profile,
                      const Invoice& document, const DocumentLabels& labels) {
  const float x = style.margin;
  draw_amount_in_words(ops, style, document.grand_total);

  float y = 63.1f;
  const bool bank_lines = !profile.bank_account.empty() || !profile.bank_ifsc.empty();
  if (!profile.bank_name.empty() || bank_lines) {
    draw_caption(ops, x, 63.1f, "BANK");
    y = 59.3f;
    if (!profile.bank_name.empty()) {
      draw_detail(ops, style, y, truncate_text(profile.bank_name, 40));
      y = 55.8f;
    }
    if (!profile.bank_account.empty()) {
      draw_detail(ops, style, y, "A/c  " + profile.bank_account);
      y -= kLineStep;
    }
    if (!profile.bank_ifsc.empty()) {
      draw_detail(ops, style, y, "IFSC  " + profile.bank_ifsc);
      y -= kLineStep;
    }
    y -= 2;
  }

  if (document.has_transport_details()) {
    draw_caption(ops, x, y, "TRANSPORT / E-WAY");
    y -= kCaptionGap;
    for (const std::string& line : transport_lines(document)) {
      draw_detail(ops, style, y, line);
      y -= kLineStep;
    }
    y -= 2;
  }

  if (!is_blank(labels.reference)) {
    draw_caption(ops, x, y, "REFERENCE");
    draw_detail(ops, style, y - kCaptionGap, labels.reference);
    y -= kCaptionGap + 4;
  }

  if (!is_blank(document.notes)) {
    draw_caption(ops, x, y, "NOTES");
    draw_detail(ops, style, y - kCaptionGap, truncate_text(document.notes, 55));
  }
}

}  // namespace

void draw_closing_blocks(PageOps& ops, const DocumentStyle& style,
                         const BusinessProfile& profile, const Invoice& document,
                         const DocumentLabels& labels) {
  const float lowest_total = draw_totals(ops, style, document);
  draw_left_column(ops, style, profile, document, labels);

  // A long totals column (discount, CGST and SGST, terms and due date) reaches the
  // signature's height; the signature then moves down so the two never print over each other.
  const float r = style.right();
  const float line = std::min(kSignatureLine, lowest_total - kSignatureClearance);
  draw_rule(ops, r - 50, r, line, 0.4f, kDocLight);
  push_text_right(ops, r, line - 4.5f, 7, false, kDocSecondary, "Authorised signatory");

  draw_rule(ops, style.margin, r, 20, 0.3f, kDocLight);
  push_text(ops, style.margin, 15, 6.5f, false, kDocCaption,
            labels.footer.empty() ? std::string(kDefaultDocumentFooter) : labels.footer);
}

}  // namespace qv
