#pragma once
// The body of the purchase order editor, as a table of sections over the shared document
// pieces: the header grid, the line grid, "+ Line", the estimate and the action bar. It edits
// the screen's form in place; only the action bar writes to the database. An order is always
// intra-state, so no tax type is chosen or shown.
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/documents.h"
#include "models/party.h"
#include "ui/kit/ui.h"
#include "ui/purchase_orders/purchase_orders_screen.h"

namespace qv {

// The editor body for one frame.
[[nodiscard]] Navigation purchase_order_editor(Ui& ui, PurchaseOrdersScreen& s, bool read_only, Db& db);

// "Est. total incl. tax ≈ ₹236.00" for the lines.
[[nodiscard]] std::string po_estimate_text(const std::vector<LineItem>& lines);

}  // namespace qv
