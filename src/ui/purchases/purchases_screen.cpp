#include "ui/purchases/purchases_screen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "db/business_store.h"
#include "db/numbering.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "models/money.h"
#include "models/payment_state.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"
#include "ui/purchases/purchase_editor.h"
#include "ui/purchases/purchase_kind.h"

namespace qv {
namespace {

constexpr float kListColumnMin = 70.0f;
// Every list row holds the 32-point edit button; all rows are this high, as the clipper needs.
constexpr float kListRowHeight = kMinInteractHeight;

// The row menu's own action beside edit, duplicate and delete.
constexpr int kPaySupplier = 1;

// The payment pill's text and the due amount of a list row or the form: "—" for a bill that
// is not Finalized.
template <SettledDocument Bill>
std::string payment_text(const Bill& bill) {
  return bill.status == DocStatus::Finalized ? std::string(to_text(payment_state(bill))) : "—";
}
template <SettledDocument Bill>
std::string due_text(const Bill& bill) {
  return bill.status == DocStatus::Finalized ? rupee_text(amount_due(bill)) : "—";
}

void bill_row_menu(Ui& ui, const PurchaseBillListRow& bill, std::size_t i, RowRequest& req) {
  begin_row(ui);
  if (edit_icon_button(ui, "Edit this purchase bill")) req.ask(RowAction::Edit, i, bill.id);
  if (small_button(ui, "Dup", "Duplicate as new draft")) req.ask(RowAction::Duplicate, i, bill.id);
  if (bill.status != DocStatus::Finalized) {
    if (delete_icon_button(ui, "Delete purchase bill")) req.ask(RowAction::Remove, i, bill.id);
  } else if (has_amount_due(bill)) {
    if (small_button(ui, "Pay supplier", "Open Payments with this purchase bill selected")) {
      req.ask(RowAction::Custom, i, bill.id, kPaySupplier);
    }
  }
  end_row(ui);
}

void bill_list_row(Ui& ui, const PurchaseBillListRow& bill, std::size_t i, RowRequest& req) {
  text_cell(ui, std::to_string(i + 1), kListColumnMin);
  text_cell(ui, ink_text(ui, bill.bill_no), kListColumnMin);
  text_cell(ui, ymd(bill.bill_date), kListColumnMin);
  text_cell(ui, bill.supplier_name, kListColumnMin);
  const std::string_view status = to_text(bill.status);
  pill_cell(ui, status, doc_status_colors(status), kListRowHeight, kListColumnMin);
  text_cell(ui, rupee_text(bill.grand_total), kListColumnMin);
  const std::string payment = payment_text(bill);
  pill_cell(ui, payment, status_pill_colors(payment), kListRowHeight, kListColumnMin);
  text_cell(ui, due_text(bill), kListColumnMin);
  next_cell(kListColumnMin);
  bill_row_menu(ui, bill, i, req);
}

// A read bill into the form: the default line when it has none, its supplier in the box, its
// attachments, the editor shown. The previous form is dropped without saving.
void take_into_form(PurchasesScreen& s, Db& db, PurchaseBill bill) {
  take_into_editor(s, std::move(bill), s.picked_supplier_id, &PurchaseBill::supplier_id);
  load_purchase_attachments(s, db);
}

// The list's Edit: the bill is read first and the masters only once it was; the status lines
// stay as they are.
void edit_listed_bill(PurchasesScreen& s, Db& db, Id id) {
  auto bill = get_purchase_bill(db, id);
  if (!bill) {
    s.error = bill.error();
    return;
  }
  load_purchase_masters(s, db);
  take_into_form(s, db, std::move(*bill));
}

void delete_listed_bill(PurchasesScreen& s, Db& db, Id id) {
  if (auto done = delete_purchase_bill(db, id); !done) {
    s.error = done.error();
    return;
  }
  // The form is left alone, even when it holds the deleted bill.
  s.set_flash("Purchase deleted.");
  reload_purchases(s, db);
}

Navigation purchase_list_view(PurchasesScreen& s, Ui& ui, Db& db) {
  static const ListPage page{
      .title = "Purchases",
      .new_button = "+ New purchase bill",
      .search_area = "purchase_search",
      .search_id = "pur_search",
      .search_hint = "",
      .total_label = "Total purchases: ",
      .list_area = "purchases_list",
      .grid_id = "purchases_grid",
      .heads = {"S.No.", "Bill #", "Date", "Supplier", "Status", "Amount", "Payment", "Due", "Action"},
      .column_min = kListColumnMin,
      .row_height = kListRowHeight,
      .empty_text = "No purchase bills yet.",
  };
  // A new bill opens in the editor from the next frame; the list still draws in this one.
  const ListPageCalls calls{
      .on_new = [&] { new_purchase_bill(s, db); },
      .on_search = [&] { reload_purchases(s, db); },
  };
  // Rows are read from the paged list as they come into view; a walking search finds more
  // hits between frames.
  PagedView<PurchaseBillList, Db> view{s.list, db, s.error};
  const RowRequest req = list_page(ui, page, s.search, s, paged_source(view, bill_list_row), calls);
  advance_paged(ui, view, ListPager::kWalkBudget);

  // Carried out after the whole grid, in this order.
  if (req.is(RowAction::Edit)) edit_listed_bill(s, db, req.id);
  if (req.is(RowAction::Duplicate)) duplicate_purchase_bill_to_form(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_bill(s, db, req.id);
  if (req.is_custom(kPaySupplier)) return {Navigation::To::PayBill, req.id};
  return Navigation::stay();
}

// The pill and the amounts of a Finalized bill, from the payment rule of the models.
void purchase_payment_row(const PurchasesScreen& s, Ui& ui) {
  begin_row(ui);
  status_pill(ui, payment_text(s.form));
  text(ui, "Paid " + rupee_text(s.form.paid) + " · Due " + rupee_text(amount_due(s.form)));
  end_row(ui);
}

void purchase_editor_view(PurchasesScreen& s, Ui& ui, Db& db) {
  section_heading(ui, s.form.id == 0 ? "New purchase bill" : "Edit purchase bill");
  if (s.form.status == DocStatus::Finalized) purchase_payment_row(s, ui);
  show_status_lines(ui, s);
  begin_vscroll(ui, "purchase_editor_scroll");
  purchase_editor(ui, s, db, s.form.status != DocStatus::Draft);
  end_vscroll(ui);
}

}  // namespace

PurchasesScreen PurchasesScreen::make(Db& db) {
  PurchasesScreen s;
  load_purchase_masters(s, db);
  reload_purchases(s, db);
  return s;
}

void reload_purchases(PurchasesScreen& s, Db& db) {
  PurchaseBillList fresh = purchase_bill_list(s.search);
  if (auto opened = fresh.open(db); !opened) {
    s.error = opened.error();
    return;
  }
  s.list = std::move(fresh);
  s.error.clear();
}

void load_purchase_masters(PurchasesScreen& s, Db& db) {
  if (auto b = get_business(db)) s.business = std::move(*b);
  if (auto p = list_suppliers(db, "")) s.suppliers = std::move(*p);
  if (auto p = list_products(db, "")) s.products = std::move(*p);
  auto w = list_warehouses(db);
  s.warehouses = w ? std::move(*w) : std::vector<Warehouse>{};
  give_default_godown(s.form.warehouse_id, s.warehouses);
}

void load_purchase_attachments(PurchasesScreen& s, Db& db) {
  s.attachments = read_attachments(db, kPurchaseBillKind.attachments, s.form.id);
}

void open_purchase_bill(PurchasesScreen& s, Db& db, Id id) {
  load_purchase_masters(s, db);
  auto bill = get_purchase_bill(db, id);
  if (!bill) {
    s.error = bill.error();
    return;
  }
  take_into_form(s, db, std::move(*bill));
  s.clear_status();
}

void duplicate_purchase_bill_to_form(PurchasesScreen& s, Db& db, Id id) {
  open_duplicate(s, duplicate_purchase_bill(db, id), [&](Id copy) { edit_listed_bill(s, db, copy); });
}

void new_purchase_bill(PurchasesScreen& s, Db& db) {
  load_purchase_masters(s, db);
  s.form = PurchaseBill::make();
  propose_number(s, &PurchaseBill::bill_no, next_purchase_no(db));
  give_default_godown(s.form.warehouse_id, s.warehouses);
  s.picked_supplier_id = 0;
  s.attachments.clear();
  s.clear_status();
  s.editing = true;
}

Navigation show_purchases(PurchasesScreen& s, Ui& ui, Db& db) {
  if (!s.editing) return purchase_list_view(s, ui, db);
  purchase_editor_view(s, ui, db);
  return Navigation::stay();
}

}  // namespace qv
