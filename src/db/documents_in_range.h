#pragma once
// The invoices and purchase bills of a period, each with its lines, for the registers and the
// exports. Their paid amounts are not read (0).
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

// Invoices dated `from`..`to` (date texts compared as text, both included), only Finalized
// ones when `finalized_only`, by date then id, each with its lines in stored order.
[[nodiscard]] Result<std::vector<Invoice>> invoices_in_range(Db& db, std::string_view from, std::string_view to,
                                                             bool finalized_only);
// The same for purchase bills by bill date.
[[nodiscard]] Result<std::vector<PurchaseBill>> purchase_bills_in_range(Db& db, std::string_view from,
                                                                        std::string_view to, bool finalized_only);

}  // namespace qv
