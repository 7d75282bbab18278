/*
 * Runs the purchase orders screen, showing the editor while s.editing is set and the order list
 * otherwise. A full reload reads the orders, suppliers, products, godowns and business profile. A
 * search or delete re-reads only the orders. Each reload records the text of its own failure in
 * load_error. The next reload can then clear that text from the error line without removing an
 * error some action put there since.
 */
#include "ui/purchase_orders/purchase_orders_screen.h"

#include <utility>

#include "db/business_store.h"
#include "db/numbering.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_orders.h"
#include "models/enums.h"
#include "platform/dates.h"
#include "ui/documents/document_list.h"
#include "ui/kit/kit.h"
#include "ui/purchase_orders/purchase_order_editor.h"

namespace qv {
namespace {

// The orders alone, their count and first page; a failed read keeps the rows shown and gives
// its text.
std::string read_order_list(PurchaseOrdersScreen& s, Db& db) {
  // The fresh list replaces s.list only after it opens, so a failed read keeps the rows already
  // shown.
  PurchaseOrderList fresh = purchase_order_list(s.search);
  if (auto opened = fresh.open(db); !opened) return opened.error();
  s.list = std::move(fresh);
  return {};
}

// The error line after a reload: its failure shown, else only what an earlier reload put there
// taken away.
void settle_load_error(PurchaseOrdersScreen& s, std::string failure) {
  // Suppose a reload fails with text T: the error line and load_error both become T. If the next
  // reload succeeds and the line still shows T, the line is emptied. If a save error replaced T in
  // the meantime, that error stays.
  if (!failure.empty()) {
    s.error = failure;
  } else if (!s.load_error.empty() && s.error == s.load_error) {
    s.error.clear();
  }
  s.load_error = std::move(failure);
}

// A search or a delete re-reads the orders alone, never the masters.
void reload_order_list(PurchaseOrdersScreen& s, Db& db) { settle_load_error(s, read_order_list(s, db)); }

// Only a Draft can go: a confirmed order has been sent to its supplier.
bool order_deletable(const PurchaseOrderListRow& o) { return o.status == PurchaseOrderStatus::Draft; }

// Only Draft rows offer Delete, and a delete is followed by an order-only reload.
const DocumentList<PurchaseOrderListRow> kOrderList{
    .name = "po",
    .title = "Purchase orders",
    .new_button = "+ New PO",
    .search_area = "purchase_order_search",
    .search_hint = "Search…",
    .search_look = {.label = {}, .width = 240, .clear = false},
    .total_label = "Total purchase orders: ",
    .waiting_text = "Putting the purchase orders in order\u2026",
    .list_area = "purchase_order_list",
    .grid_id = "po_list",
    .columns =
        {
            {"PO #", ink_of<PurchaseOrderListRow, &PurchaseOrderListRow::po_no>},
            {"Date", date_of<PurchaseOrderListRow, &PurchaseOrderListRow::po_date>},
            {"Supplier", text_of<PurchaseOrderListRow, &PurchaseOrderListRow::supplier_name>},
            {"Status",
             [](const ListCellContext&, const PurchaseOrderListRow& r) {
               // Cancelled shows red; every other status shows amber.
               return pill_cell_of(to_text(r.status), po_status_colors(r.status));
             }},
        },
    .edit_tip = "Edit this purchase order",
    .delete_tip = "Delete purchase order",
    .deletable = order_deletable,
    .remove = delete_purchase_order,
    .deleted = "Purchase order deleted.",
};

void order_list_view(PurchaseOrdersScreen& s, Ui& ui, Db& db) {
  (void)document_list(s, ui, db, kOrderList,
                      {.on_new = [&] { new_purchase_order(s, db); },
                       .reload = [&] { reload_order_list(s, db); },
                       .open = [&](Id id) { open_purchase_order(s, db, id); }});
}

Navigation order_editor_view(PurchaseOrdersScreen& s, Ui& ui, Db& db) {
  section_heading(ui, "Purchase order");
  show_status_lines(ui, s);
  // Closed and Cancelled orders open read-only; Draft and Confirmed can be edited.
  const bool read_only =
      s.form.status == PurchaseOrderStatus::Closed || s.form.status == PurchaseOrderStatus::Cancelled;
  begin_vscroll(ui, "purchase_order_editor_scroll");
  const Navigation next = purchase_order_editor(ui, s, read_only, db);
  end_vscroll(ui);
  return next;
}

// Keeps the read when it worked; else the old value stays and the first failure is kept.
template <class T>
void take(Result<T> read, T& into, std::string& failure) {
  // The first failure wins. If suppliers and products both fail, the suppliers' text is the one
  // reported.
  if (read) into = std::move(*read);
  else if (failure.empty()) failure = read.error();
}

}  // namespace

// A failed read leaves its text on the error line and the affected lists empty.
PurchaseOrdersScreen::PurchaseOrdersScreen(Db& db) { reload_purchase_orders(*this, db); }

void reload_purchase_orders(PurchaseOrdersScreen& s, Db& db) {
  // The order list is read first, so its failure is the one reported when several reads fail.
  std::string failure = read_order_list(s, db);
  take(list_suppliers(db, ""), s.suppliers, failure);
  take(list_products(db, ""), s.products, failure);
  take(list_warehouses(db), s.warehouses, failure);
  take(get_business(db), s.business, failure);
  // Run after the godowns are re-read so the form's godown is checked against the current list.
  give_default_godown(s.form.warehouse_id, s.warehouses);
  settle_load_error(s, std::move(failure));
}

void reload_purchase_order_list(PurchaseOrdersScreen& s, Db& db) { reload_order_list(s, db); }

void new_purchase_order(PurchaseOrdersScreen& s, Db& db) {
  // Everything is re-read first so the new order sees current suppliers, products and godowns.
  reload_purchase_orders(s, db);
  start_form(s, PurchaseOrder::make());
  // Without a proposal the first save still numbers the order.
  propose_number(s, &PurchaseOrder::po_no, next_po_no(db));
  // Repeated because PurchaseOrder::make() replaced the form and its godown.
  give_default_godown(s.form.warehouse_id, s.warehouses);
  // Clears the supplier picked for the previous order.
  s.picked_supplier_id = 0;
  s.editing = true;
  s.clear_status();
}

void open_purchase_order(PurchaseOrdersScreen& s, Db& db, Id id) {
  // On a failed read only the error line changes; the editor does not open.
  auto order = get_purchase_order(db, id);
  if (!order) {
    s.error = order.error();
    return;
  }
  take_into_editor(s, std::move(*order), s.picked_supplier_id, &PurchaseOrder::supplier_id);
  // The reload runs after the order is taken in, so the godown default applies to the opened
  // order.
  reload_purchase_orders(s, db);
}

const DocumentList<PurchaseOrderListRow>& purchase_order_listing() { return kOrderList; }

Navigation show_purchase_orders(PurchaseOrdersScreen& s, Ui& ui, Db& db) {
  // The editor can ask to go to another screen; the list never does.
  if (s.editing) return order_editor_view(s, ui, db);
  order_list_view(s, ui, db);
  return Navigation::stay();
}

PillColors po_status_colors(PurchaseOrderStatus status) {
  return status == PurchaseOrderStatus::Cancelled ? PILL_RED : PILL_AMBER;
}

}  // namespace qv
