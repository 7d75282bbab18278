#pragma once
// The rough total a purchase order shows while it is edited: it stores no totals of its own.
#include <vector>

#include "models/line_item.h"

namespace qv {

// The sum over the lines, in order, of quantity x unit price x (1 + GST rate / 100), not
// rounded. Discounts are left out: the estimate is what the supplier is asked for at list price.
[[nodiscard]] double estimated_total_incl_tax(const std::vector<LineItem>& lines);

}  // namespace qv
