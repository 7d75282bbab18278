#pragma once
// The GSTR-1 B2B list of a period: one CSV row per GST rate of every Finalized invoice made out
// to a customer with a GSTIN.
#include <filesystem>
#include <string_view>
#include <vector>

#include "models/documents.h"
#include "platform/result.h"

namespace qv {

inline constexpr std::string_view kNoB2bInvoices = "No B2B (GSTIN) finalized invoices in this range.";

// Whether the writer below puts the invoice into the list: Finalized, with a customer GSTIN
// that is not blank. The export screen counts what was written with it.
[[nodiscard]] bool is_gstr1_b2b(const Invoice& invoice);

// "gstr1_b2b_{from}_to_{to}.csv". The writer picks its invoices itself: Drafts, Cancelled ones
// and those whose customer GSTIN is blank are left out whatever the list holds. Each rate row
// sums the lines within 0.001 of the rate. The lines of an invoice with a document discount are
// stored before it and its totals after it, so there each stored total (taxable, IGST, CGST,
// SGST) is shared out in whole paise among the rate rows in proportion to the same column of
// their lines (share_paise): the rows add up to the invoice's stored totals to the paisa. A
// column whose lines cannot share its total (weights_can_share: they add up to 0 or nearly
// cancel, as in an older book's return typed as a negative line) takes its lines scaled by the
// discount instead, and a 0 % row of such an invoice carries no tax. An invoice without lines gives one row at rate 0 with its stored totals. kNoB2bInvoices when no
// row is left (no file is written).
[[nodiscard]] Result<std::filesystem::path> export_gstr1_b2b_csv(const std::vector<Invoice>& invoices,
                                                                 std::string_view from, std::string_view to);

}  // namespace qv
