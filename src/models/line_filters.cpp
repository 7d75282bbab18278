/*
 * Filters a form's lines before copying or saving, and picks the lines of one GST rate; the drop
 * functions erase in place and keep the order.
 */
#include "models/line_filters.h"

#include <algorithm>
#include <cmath>

namespace qv {

std::vector<LineItem> copy_nonblank_lines(const std::vector<LineItem>& lines) {
  std::vector<LineItem> out;
  for (const auto& line : lines) {
    if (is_blank_line(line)) continue;
    LineItem copy = line;
    // Both ids go back to 0, the "not stored yet" value, so the copies belong to no row and no
    // document until they are saved.
    copy.id = 0;
    copy.doc_id = 0;
    out.push_back(std::move(copy));
  }
  return out;
}

void drop_blank_lines(std::vector<LineItem>& lines) {
  // A NaN price fails "> 0" as well, so a blank line with a NaN price counts as priceless and is
  // dropped.
  std::erase_if(lines, [](const LineItem& l) { return is_blank_line(l) && !(l.unit_price > 0); });
}

void drop_untouched_lines(std::vector<LineItem>& lines) {
  std::erase_if(lines, [](const LineItem& l) { return is_blank_line(l) && !(l.unit_price > 0) && l.quantity == 1; });
}

std::vector<std::reference_wrapper<const LineItem>> lines_at_rate(const std::vector<LineItem>& lines, double rate) {
  std::vector<std::reference_wrapper<const LineItem>> out;
  for (const auto& line : lines)
    if (std::abs(line.gst_rate - rate) < 0.001) out.emplace_back(line);
  return out;
}

}  // namespace qv
