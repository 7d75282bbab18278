#pragma once
// The body of the purchase order editor: the header grid, the line grid, "+ Line", the
// estimate and the action bar. It edits the screen's form in place; only the action bar writes
// to the database. An order is always intra-state, so no tax type is chosen or shown.
#include <cstddef>
#include <optional>
#include <vector>

#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/documents.h"
#include "models/party.h"
#include "models/product.h"
#include "ui/kit/pickers.h"
#include "ui/kit/ui.h"
#include "ui/purchase_orders/purchase_orders_screen.h"

namespace qv {

// What the line grid asks for while it is drawn; carried out right after it.
struct PoLineRequests {
  PendingPick pending_pick;                // (line index, product id) from a product combo
  std::optional<std::size_t> remove_line;  // a line's remove icon
};

// The editor body for one frame. `read_only` (Closed or Cancelled) shows texts instead of
// fields and leaves out the line buttons and the status buttons.
void purchase_order_editor(Ui& ui, PurchaseOrdersScreen& s, bool read_only, Db& db);

// The body of the grid "po_hdr": number and date, supplier and status, godown.
void purchase_order_header_grid(Ui& ui, PurchaseOrder& form, const std::vector<Party>& suppliers,
                                const std::vector<Warehouse>& warehouses, Id& picked_supplier_id, bool read_only);
// The body of the grid "po_items": the head row and one row per line.
void purchase_order_items_grid(Ui& ui, std::vector<LineItem>& lines, bool read_only,
                               const std::vector<Product>& products, PoLineRequests& requests);
// Carries out the frame's requests: the product pick (an index past the lines or a product
// gone from the list does nothing), then the removal (never of the last line).
void apply_po_line_requests(PurchaseOrder& form, const std::vector<Product>& products, const PoLineRequests& requests);

// "Est. total incl. tax ≈ ₹236.00" for the lines.
[[nodiscard]] std::string po_estimate_text(const std::vector<LineItem>& lines);

}  // namespace qv
