/*
 * Sums an unrounded estimate over the lines; an empty list gives 0.
 */
#include "models/order_estimate.h"

namespace qv {

double estimated_total_incl_tax(const std::vector<LineItem>& lines) {
  double total = 0;
  for (const LineItem& l : lines) total += l.quantity * l.unit_price * (1.0 + l.gst_rate / 100.0);
  return total;
}

}  // namespace qv
