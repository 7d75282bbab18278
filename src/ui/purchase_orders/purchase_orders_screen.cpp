#include "ui/purchase_orders/purchase_orders_screen.h"

#include <algorithm>
#include <utility>

#include "db/business_store.h"
#include "db/numbering.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_orders.h"
#include "models/enums.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"
#include "ui/purchase_orders/purchase_order_editor.h"

namespace qv {
namespace {

constexpr float kListColumnMin = 70.0f;
// Every row holds the 32-point edit button; all rows are this high, as the clipper needs.
constexpr float kListRowHeight = kMinInteractHeight;

void order_row(Ui& ui, const PurchaseOrderListRow& o, std::size_t i, RowRequest& req) {
  text_cell(ui, std::to_string(i + 1), kListColumnMin);
  text_cell(ui, ink_text(ui, o.po_no), kListColumnMin);
  text_cell(ui, ymd(o.po_date), kListColumnMin);
  text_cell(ui, o.supplier_name, kListColumnMin);
  pill_cell(ui, to_text(o.status), po_status_colors(o.status), kListRowHeight, kListColumnMin);
  next_cell(kListColumnMin);
  begin_row(ui);
  if (edit_icon_button(ui, "Edit this purchase order")) req.ask(RowAction::Edit, i, o.id);
  // Only a Draft can go: a confirmed order has been sent to its supplier.
  if (o.status == PurchaseOrderStatus::Draft && delete_icon_button(ui, "Delete purchase order")) {
    req.ask(RowAction::Remove, i, o.id);
  }
  end_row(ui);
}

// The orders alone, their count and first page; a failed read keeps the rows shown and gives
// its text.
std::string read_order_list(PurchaseOrdersScreen& s, Db& db) {
  PurchaseOrderList fresh = purchase_order_list(s.search);
  if (auto opened = fresh.open(db); !opened) return opened.error();
  s.list = std::move(fresh);
  return {};
}

// The error line after a reload: its failure shown, else only what an earlier reload put there
// taken away.
void settle_load_error(PurchaseOrdersScreen& s, std::string failure) {
  if (!failure.empty()) {
    s.error = failure;
  } else if (!s.load_error.empty() && s.error == s.load_error) {
    s.error.clear();
  }
  s.load_error = std::move(failure);
}

// A search or a delete re-reads the orders alone, never the masters.
void reload_order_list(PurchaseOrdersScreen& s, Db& db) { settle_load_error(s, read_order_list(s, db)); }

void delete_listed_order(PurchaseOrdersScreen& s, Db& db, Id id) {
  if (auto done = delete_purchase_order(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Purchase order deleted.");
  reload_order_list(s, db);
}

void order_list_view(PurchaseOrdersScreen& s, Ui& ui, Db& db) {
  // After a failed read the list may be empty only because it could not be read.
  const ListPage page{
      .title = "Purchase orders",
      .new_button = "+ New PO",
      .search_area = "purchase_order_search",
      .search_id = "po_search",
      .search_hint = "Search…",
      .total_label = "Total purchase orders: ",
      .list_area = "purchase_order_list",
      .grid_id = "po_list",
      .heads = {"S.No.", "PO #", "Date", "Supplier", "Status", "Action"},
      .column_min = kListColumnMin,
      .row_height = kListRowHeight,
      .empty_text = s.load_error.empty() ? "No purchase orders yet." : "",
  };
  // A new order opens in the editor from the next frame; the list still draws in this one.
  const ListPageCalls calls{
      .on_new = [&] { new_purchase_order(s, db); },
      .on_search = [&] { reload_order_list(s, db); },
  };
  // Rows are read from the paged list as they come into view.
  PagedView<PurchaseOrderList, Db> view{s.list, db, s.error};
  const RowRequest req = list_page(ui, page, s.search, s, paged_source(view, order_row), calls);
  advance_paged(ui, view, ListPager::kWalkBudget);
  // Carried out after the whole grid: an edit first, then a delete.
  if (req.is(RowAction::Edit)) open_purchase_order(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_order(s, db, req.id);
}

Navigation order_editor_view(PurchaseOrdersScreen& s, Ui& ui, Db& db) {
  section_heading(ui, "Purchase order");
  show_status_lines(ui, s);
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
  if (read) into = std::move(*read);
  else if (failure.empty()) failure = read.error();
}

}  // namespace

PurchaseOrdersScreen::PurchaseOrdersScreen(Db& db) { reload_purchase_orders(*this, db); }

void reload_purchase_orders(PurchaseOrdersScreen& s, Db& db) {
  std::string failure = read_order_list(s, db);
  take(list_suppliers(db, ""), s.suppliers, failure);
  take(list_products(db, ""), s.products, failure);
  take(list_warehouses(db), s.warehouses, failure);
  take(get_business(db), s.business, failure);
  give_default_godown(s.form.warehouse_id, s.warehouses);
  settle_load_error(s, std::move(failure));
}

void reload_purchase_order_list(PurchaseOrdersScreen& s, Db& db) { reload_order_list(s, db); }

void new_purchase_order(PurchaseOrdersScreen& s, Db& db) {
  reload_purchase_orders(s, db);
  s.form = PurchaseOrder::make();
  // Without a proposal the first save still numbers the order.
  propose_number(s, &PurchaseOrder::po_no, next_po_no(db));
  give_default_godown(s.form.warehouse_id, s.warehouses);
  s.picked_supplier_id = 0;
  s.editing = true;
  s.clear_status();
}

void open_purchase_order(PurchaseOrdersScreen& s, Db& db, Id id) {
  auto order = get_purchase_order(db, id);
  if (!order) {
    s.error = order.error();
    return;
  }
  take_into_editor(s, std::move(*order), s.picked_supplier_id, &PurchaseOrder::supplier_id);
  reload_purchase_orders(s, db);
}

Navigation show_purchase_orders(PurchaseOrdersScreen& s, Ui& ui, Db& db) {
  if (s.editing) return order_editor_view(s, ui, db);
  order_list_view(s, ui, db);
  return Navigation::stay();
}

PillColors po_status_colors(PurchaseOrderStatus status) {
  return status == PurchaseOrderStatus::Cancelled ? PILL_RED : PILL_AMBER;
}

}  // namespace qv
