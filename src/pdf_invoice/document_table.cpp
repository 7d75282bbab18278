// The item table of the shared layout: its columns, the rows of one page, and the rule that
// decides how many rows a page takes and which page is the last.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "pdf_invoice/document_parts.h"
#include "pdf_invoice/pdf_number.h"
#include "pdf_invoice/pdf_text.h"
#include "pdf_invoice/primitives.h"

namespace qv {
namespace {

// A row fits while its lower edge is not below the bottom by more than this.
constexpr float kFitTolerance = 0.01f;
// A gap above the bottom narrower than this is left without a closing band.
constexpr float kMinBand = 0.2f;

struct Column {
  float offset;  // left edge from the margin
  const char* head;
  bool right_aligned;
};

constexpr std::array<Column, 9> kColumns = {{
    {0, "#", false},
    {7, "Description", false},
    {51, "HSN/SAC", false},
    {67, "Qty", true},
    {81, "Rate", true},
    {101, "GST", true},
    {112, "Taxable", true},
    {134, "Tax", true},
    {156, "Amount", true},
}};

constexpr std::size_t kHsnColumn = 2;

// Left-aligned texts start 0.5 inside the column, right-aligned ones end 1.5 inside it.
void draw_cell(PageOps& ops, const DocumentStyle& style, std::size_t column, float y, float size,
               bool bold, Rgb colour, const std::string& text) {
  const float left = style.margin + kColumns[column].offset;
  if (!kColumns[column].right_aligned) {
    push_text(ops, left + 0.5f, y, size, bold, colour, text);
    return;
  }
  const float right =
      column + 1 < kColumns.size() ? style.margin + kColumns[column + 1].offset : style.right();
  push_text_right(ops, right - 1.5f, y, size, bold, colour, text);
}

std::array<std::string, kColumns.size()> cell_texts(const Invoice& document,
                                                    std::size_t index) {
  const LineItem& item = document.items[index];
  const double tax = document.inter_state ? item.igst : item.cgst + item.sgst;
  return {std::to_string(index + 1),
          truncate_text(item.description, 30),
          truncate_text(item.hsn_sac, 10),
          format_fixed(item.quantity, 2),
          rupees(item.unit_price),
          format_fixed(item.gst_rate, 0) + "%",
          rupees(item.taxable_amount),
          rupees(tax),
          rupees(item.line_total)};
}

// Rows of height h below `head_y` whose lower edge keeps to the fit test for `bottom`.
std::size_t rows_down_to(const DocumentStyle& style, float head_y, float bottom) {
  std::size_t rows = 0;
  while (head_y - style.row_height * static_cast<float>(rows + 1) >= bottom - kFitTolerance) {
    ++rows;
  }
  return rows;
}

}  // namespace

PageRows plan_page_rows(const DocumentStyle& style, float head_y, std::size_t remaining) {
  const float span = std::floor((head_y - style.last_bottom) / style.row_height);
  const std::size_t fit = span > 0 ? static_cast<std::size_t>(span) : 0;
  if (remaining <= fit) return {remaining, true, style.last_bottom};
  const std::size_t ordinary = rows_down_to(style, head_y, style.bottom);
  // All of them would fit above the ordinary bottom, so this page would be the last with its
  // lower rows under the closing blocks: it takes only the rows clear of them instead.
  if (remaining <= ordinary) return {fit, false, style.bottom};
  return {ordinary, false, style.bottom};
}

void draw_column_heads(PageOps& ops, const DocumentStyle& style, float head_y) {
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    draw_cell(ops, style, i, head_y + 2, 7, true, kDocSecondary, kColumns[i].head);
  }
  draw_rule(ops, style.margin, style.right(), head_y, 0.6f, kDocStrong);
}

void draw_item_rows(PageOps& ops, const DocumentStyle& style, const Invoice& document,
                    std::size_t first, const PageRows& rows, float head_y) {
  const float m = style.margin;
  const float r = style.right();
  const float h = style.row_height;
  std::size_t row = 0;  // rows drawn on this page, for the stripes
  float y = head_y;

  const auto band = [&](float lower, float upper) {
    ++row;
    if (row % 2 == 0) fill_box(ops, m, lower, r, upper, kDocStripe);
  };

  const std::size_t end = std::min(first + rows.items, document.items.size());
  for (std::size_t i = first; i < end; ++i) {
    const float lower = head_y - h * static_cast<float>(row + 1);
    band(lower, y);
    const auto cells = cell_texts(document, i);
    const float baseline = lower + style.baseline_offset();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const bool hsn = c == kHsnColumn;
      draw_cell(ops, style, c, baseline, hsn ? 7.2f : 7.5f, false,
                hsn ? kDocSecondary : kDocMain, cells[c]);
    }
    draw_rule(ops, m, r, lower, 0.25f, kDocLight);
    y = lower;
  }

  while (head_y - h * static_cast<float>(row + 1) >= rows.bottom - kFitTolerance) {
    const float lower = head_y - h * static_cast<float>(row + 1);
    band(lower, y);
    draw_rule(ops, m, r, lower, 0.25f, kDocLight);
    y = lower;
  }

  float table_end = y;
  if (y - rows.bottom > kMinBand) {
    band(rows.bottom, y);
    draw_rule(ops, m, r, rows.bottom, 0.25f, kDocLight);
    table_end = rows.bottom;
  }
  draw_rule(ops, m, r, table_end, 0.7f, kDocStrong);
}

void draw_continued_note(PageOps& ops, const DocumentStyle& style) {
  push_text_right(ops, style.right(), 18, 7, false, kDocCaption, "Continued on next page");
}

}  // namespace qv
