/*
 * Normalises an expense's amounts in place; for example, taxable 1000 at rate 18 gives tax 180,
 * CGST and SGST 90 each, and total 1180.
 */
#include "models/expense.h"

#include <algorithm>
#include <cmath>

#include "models/money.h"

namespace qv {

void Expense::normalise_amounts() {
  taxable = std::isfinite(taxable) ? round2(taxable) : 0.0;
  gst_rate = std::isfinite(gst_rate) ? std::clamp(gst_rate, 0.0, 28.0) : 0.0;
  if (gst_rate > 0) {
    const double tax = round2(gst_rate * taxable / 100.0);
    cgst = sgst = round2(tax * 0.5);
  } else {
    cgst = sgst = 0;
  }
  igst = 0;
  total = round2(taxable + cgst + sgst);
}

}  // namespace qv
