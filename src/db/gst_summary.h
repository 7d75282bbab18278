#pragma once
// The GST figures of a period: counts and tax sums of Finalized invoices and bills, the stock
// on hand, and the HSN/SAC summary of their lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "db/stock.h"

namespace qv {

struct DocumentTotals {
  int64_t count = 0;
  double taxable = 0;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
  double grand = 0;
};

// The lines of one trimmed HSN/SAC code at one GST rate.
struct HsnSummaryRow {
  std::string hsn_sac;  // "(blank)" for an empty code
  double gst_rate = 0;
  std::string unit;  // the greatest unit text of the group
  double quantity = 0;
  double taxable = 0;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
  int64_t line_count = 0;
};

struct PeriodSummary {
  DocumentTotals sales;
  DocumentTotals purchases;
  std::vector<StockRow> stock;  // every non-service product, all warehouses ("All", id 0)
  std::vector<HsnSummaryRow> hsn_sales;
  std::vector<HsnSummaryRow> hsn_purchases;
};

// The summary of `from`..`to` (date texts compared as text, both included). When several
// parts fail, the error is the stock list's, else the sales totals', else the purchase totals',
// else the sales HSN summary's, else the purchase HSN summary's.
[[nodiscard]] Result<PeriodSummary> period_summary(Db& db, std::string_view from, std::string_view to);
// The lines of Finalized invoices (`sales`) or bills of the period grouped by trimmed code and
// rate, ordered by code text, then rate. The lines of an invoice without a document discount
// add their stored amounts. Those of an invoice with one (above 0 once held to 0..100 %) are
// stored before it: that invoice's stored totals (taxable, CGST, SGST, IGST) are shared out in
// whole paise among the groups it has lines in, in proportion to the same column of its lines
// in each group (share_paise, ties to the group listed first), and each group adds its shares.
// So the sales groups add up to the stored totals of the period's invoices to the paisa (the
// totals as the invoice rule stores them: an undiscounted invoice's are its lines' sums),
// except in a column whose lines cannot share its total (weights_can_share), which takes the
// lines scaled by the discount; a 0 % group of a discounted invoice carries no tax.
// Quantities and line counts are those of the lines; purchase bills have no discount.
[[nodiscard]] Result<std::vector<HsnSummaryRow>> hsn_summary(Db& db, std::string_view from, std::string_view to,
                                                             bool sales);

}  // namespace qv
