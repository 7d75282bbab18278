/*
 * Refuses a record when any of its amounts fails std::isfinite, and names the record in the
 * message that the exports return.
 */
#include "export/finite_amounts.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/dates.h"

namespace qv {
namespace {

bool finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// An empty line list passes, so a document without lines is judged by its own amounts alone.
bool finite_lines(const std::vector<LineItem>& lines) {
  for (const LineItem& l : lines) {
    // Every numeric field of a line counts, so one bad line refuses the whole document.
    if (!finite({l.quantity, l.unit_price, l.gst_rate, l.discount_percent, l.taxable_amount, l.cgst, l.sgst, l.igst,
                 l.line_total}))
      return false;
  }
  return true;
}

Result<void> refuse(const std::string& what) {
  return fail("Export failed: " + what + " holds an amount that is not a number.");
}

}  // namespace

Result<void> check_finite(const Invoice& inv) {
  if (finite({inv.discount_percent, inv.discount_amount, inv.taxable_total, inv.cgst_total, inv.sgst_total,
              inv.igst_total, inv.grand_total}) &&
      finite_lines(inv.items))
    return {};
  return refuse("invoice " + inv.invoice_no);
}

Result<void> check_finite(const PurchaseBill& bill) {
  if (finite({bill.taxable_total, bill.cgst_total, bill.sgst_total, bill.igst_total, bill.grand_total}) &&
      finite_lines(bill.items))
    return {};
  return refuse("purchase bill " + bill.bill_no);
}

Result<void> check_finite(const Expense& e) {
  if (finite({e.taxable, e.gst_rate, e.cgst, e.sgst, e.igst, e.total})) return {};
  // An expense has no number, so its date and description name it in the message.
  return refuse("the expense of " + ymd(e.expense_date) + " (" + e.description + ")");
}

Result<void> check_finite(const HsnSummaryRow& r) {
  if (finite({r.gst_rate, r.quantity, r.taxable, r.cgst, r.sgst, r.igst})) return {};
  return refuse("HSN/SAC " + r.hsn_sac);
}

}  // namespace qv
