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

// One frame of the editor, handed to every section.
struct PoEditorFrame {
  PurchaseOrdersScreen& s;
  Ui& ui;
  Db& db;
  bool read_only;  // Closed or Cancelled: texts instead of fields, no line or status buttons
  Navigation next{};  // what the action bar asked for
};

// The editor body for one frame.
[[nodiscard]] Navigation purchase_order_editor(Ui& ui, PurchaseOrdersScreen& s, bool read_only, Db& db);

// The body of the grid "po_hdr": number and date, supplier and status, godown.
void purchase_order_header_grid(Ui& ui, PurchaseOrder& form, const std::vector<Party>& suppliers,
                                const std::vector<Warehouse>& warehouses, Id& picked_supplier_id, bool read_only);

// "Est. total incl. tax ≈ ₹236.00" for the lines.
[[nodiscard]] std::string po_estimate_text(const std::vector<LineItem>& lines);

}  // namespace qv
