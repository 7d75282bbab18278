#pragma once
// The Purchase orders screen: the list of orders placed with suppliers, with search and row
// actions, and the editor of one order. The state lives as long as the application, so a
// half-edited order survives a visit to another screen. The editor's body is in
// purchase_order_editor.h, its saves, status moves, conversion and PDF in purchase_order_actions.h.
#include <optional>
#include <string>
#include <vector>

#include "db/document_lists.h"
#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/product.h"
#include "ui/kit/shared_widgets.h"
#include "ui/documents/document_list.h"
#include "ui/documents/document_screen.h"
#include "ui/kit/navigation.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

struct PurchaseOrdersScreen : DocumentScreen<PurchaseOrder> {
  // Nothing read yet: a new order in the form, the built-in profile, empty lists, the list view.
  PurchaseOrdersScreen() = default;
  // The same, then the list and the masters read (reload_purchase_orders).
  explicit PurchaseOrdersScreen(Db& db);

  // The business's state code decides the bill's tax split.
  // The orders for `search`, newest date first, then newest id, read a page at a time: its
  // count is read when it is made, its pages as they come into view.
  PurchaseOrderList list = purchase_order_list({});
  std::vector<Party> suppliers;
  Id picked_supplier_id = 0;           // the supplier shown in the editor's combo; 0 = none
  // The text a failed read of the last reload put on the error line, so the next reload that
  // reads everything takes it away again (and only it).
  std::string load_error;
};

// Re-reads the list (search as typed) and the masters, then gives a form without a godown the
// default one, so its box names the godown a bill made from it takes (no edit: same_form
// counts 0 and the default as one godown). A failed read keeps what was shown and puts its
// text on the error line; a reload that reads everything clears only an error a reload put
// there. A search or a delete re-reads the list alone (count and the pages in view), never the
// masters.
void reload_purchase_orders(PurchaseOrdersScreen& s, Db& db);
// Re-reads the list's count and page alone (the masters stay as read): after the editor's
// "Back", a good save and a conversion.
void reload_purchase_order_list(PurchaseOrdersScreen& s, Db& db);
// Starts a new order in the editor: today, the proposed number (empty when none can be
// proposed), the default godown, no supplier, both status lines emptied.
void new_purchase_order(PurchaseOrdersScreen& s, Db& db);
// Loads a stored order into the editor (one default line when it has none), then reads the
// masters again (reload_purchase_orders, which names the default godown where it names none);
// the status lines stay. A failed read shows its text and leaves the screen as it was.
void open_purchase_order(PurchaseOrdersScreen& s, Db& db, Id id);

// The description of the list page.
[[nodiscard]] const DocumentList<PurchaseOrderListRow>& purchase_order_listing();

// The per-frame body: the editor while `editing`, else the list. A conversion asks for
// the bill it made on the Purchase bills screen.
Navigation show_purchase_orders(PurchaseOrdersScreen& s, Ui& ui, Db& db);

// The pill colours of an order status: red for Cancelled, amber for the others.
[[nodiscard]] PillColors po_status_colors(PurchaseOrderStatus status);

}  // namespace qv
