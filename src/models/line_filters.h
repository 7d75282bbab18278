#pragma once
// Which lines of a form are worth keeping, and the lines of one GST rate.
#include <functional>
#include <vector>

#include "models/line_item.h"

namespace qv {

// Copies of the lines whose description is not blank, with id and doc_id reset to 0; a blank
// line is left out even when it carries a price. The source is unchanged.
[[nodiscard]] std::vector<LineItem> copy_nonblank_lines(const std::vector<LineItem>& lines);

// Before saving orders, templates, challans, notes and quotations: keeps a line whose
// description is not blank or whose price is above 0, in order.
void drop_blank_lines(std::vector<LineItem>& lines);

// Before saving invoices and bills: removes only lines still as the default line left them
// (blank description, price not above 0, quantity exactly 1).
void drop_untouched_lines(std::vector<LineItem>& lines);

// The lines whose rate differs from `rate` by less than 0.001, in order.
[[nodiscard]] std::vector<std::reference_wrapper<const LineItem>> lines_at_rate(const std::vector<LineItem>& lines,
                                                                               double rate);

}  // namespace qv
