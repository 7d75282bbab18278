#pragma once
// The HSN/SAC summary of the sales or the purchases of a period as a CSV file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/gst_summary.h"
#include "platform/result.h"

namespace qv {

// "No sales HSN lines in this date range." / "No purchase HSN lines in this date range."
[[nodiscard]] std::string no_hsn_lines_text(bool sales);

// "hsn_summary_sales_{from}_to_{to}.csv" (or "hsn_summary_purchase_…"): one row per summary
// row, in list order. An empty list is refused with no_hsn_lines_text before the exports
// folder is touched.
[[nodiscard]] Result<std::filesystem::path> export_hsn_summary_csv(const std::vector<HsnSummaryRow>& rows,
                                                                   std::string_view from, std::string_view to,
                                                                   bool sales);

}  // namespace qv
