#include "ui/purchases/purchases_screen.h"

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
#include "ui/documents/document_list.h"
#include "ui/kit/kit.h"
#include "ui/purchases/purchase_editor.h"
#include "ui/purchases/purchase_kind.h"

namespace qv {
namespace {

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

// A read bill into the form: the default line when it has none, the default godown when it
// names none (the masters are read first), its supplier in the box, its attachments, the
// editor shown. The previous form is dropped without saving.
void take_into_form(PurchasesScreen& s, Db& db, PurchaseBill bill) {
  take_into_editor(s, std::move(bill), s.picked_supplier_id, &PurchaseBill::supplier_id);
  give_default_godown(s.form.warehouse_id, s.warehouses);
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

// A Finalized bill has moved stock: it is not deleted, its supplier is paid instead.
bool bill_deletable(const PurchaseBillListRow& bill) { return bill.status != DocStatus::Finalized; }
bool bill_payable(const PurchaseBillListRow& bill) { return bill.status == DocStatus::Finalized && has_amount_due(bill); }

const DocumentList<PurchaseBillListRow> kBillList{
    .name = "pur",
    .title = "Purchases",
    .new_button = "+ New purchase bill",
    .search_area = "purchase_search",
    .search_look = {.width = 260, .clear = false},
    .total_label = "Total purchases: ",
    .waiting_text = "Putting the purchase bills in order\u2026",
    .list_area = "purchases_list",
    .grid_id = "purchases_grid",
    .columns =
        {
            {"Bill #", ink_of<PurchaseBillListRow, &PurchaseBillListRow::bill_no>},
            {"Date", date_of<PurchaseBillListRow, &PurchaseBillListRow::bill_date>},
            {"Supplier", text_of<PurchaseBillListRow, &PurchaseBillListRow::supplier_name>},
            {"Status",
             [](const ListCellContext&, const PurchaseBillListRow& r) {
               const std::string_view status = to_text(r.status);
               return pill_cell_of(status, doc_status_colors(status));
             }},
            {"Amount", amount_of<PurchaseBillListRow, &PurchaseBillListRow::grand_total>},
            {"Payment",
             [](const ListCellContext&, const PurchaseBillListRow& r) {
               const std::string payment = payment_text(r);
               return pill_cell_of(payment, status_pill_colors(payment));
             }},
            {"Due", [](const ListCellContext&, const PurchaseBillListRow& r) { return plain_cell(due_text(r)); }},
        },
    .edit_tip = "Edit this purchase bill",
    .duplicate = duplicate_purchase_bill,
    .delete_tip = "Delete purchase bill",
    .deletable = bill_deletable,
    .remove = delete_purchase_bill,
    .deleted = "Purchase deleted.",
    .link = {.caption = "Pay supplier",
             .tooltip = "Open Payments with this purchase bill selected",
             .shown = bill_payable,
             .to = Navigation::To::PayBill},
};

// The list's Edit and a duplicate's copy open as edit_listed_bill does; a delete leaves the
// form alone, even when it holds the deleted bill.
Navigation purchase_list_view(PurchasesScreen& s, Ui& ui, Db& db) {
  return document_list(s, ui, db, kBillList,
                       {.on_new = [&] { new_purchase_bill(s, db); },
                        .reload = [&] { reload_purchases(s, db); },
                        .open = [&](Id id) { edit_listed_bill(s, db, id); }});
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
  start_form(s, PurchaseBill::make());
  propose_number(s, &PurchaseBill::bill_no, next_purchase_no(db));
  give_default_godown(s.form.warehouse_id, s.warehouses);
  s.picked_supplier_id = 0;
  s.attachments.clear();
  s.clear_status();
  s.editing = true;
}

const DocumentList<PurchaseBillListRow>& purchase_bill_listing() { return kBillList; }

Navigation show_purchases(PurchasesScreen& s, Ui& ui, Db& db) {
  if (!s.editing) return purchase_list_view(s, ui, db);
  purchase_editor_view(s, ui, db);
  return Navigation::stay();
}

}  // namespace qv
