#include "ui/purchase_orders/purchase_order_actions.h"

#include <string>

#include "db/purchase_order_conversion.h"
#include "db/purchase_orders.h"
#include "models/line_filters.h"
#include "pdf_invoice/document_builders.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kDarkButtonFill = rgb(27, 39, 61);
constexpr Color32 kConfirmFill = rgb(30, 120, 70);

enum class BarAction { None, SaveDraft, Confirm, Convert, Close, Cancel, Pdf, Back };

ButtonOptions save_draft_look(const Ui& ui) {
  ButtonOptions o;
  o.strong = true;
  if (!ui.dark) {
    o.fill = kAccent;
    o.text_color = kWhite;
  } else {
    o.fill = kDarkButtonFill;
  }
  return o;
}

ButtonOptions confirm_look(const Ui& ui) {
  ButtonOptions o;
  o.strong = true;
  o.fill = kConfirmFill;
  if (!ui.dark) o.text_color = kWhite;
  return o;
}

ButtonOptions convert_look(const Ui& ui) {
  ButtonOptions o;
  o.strong = true;
  if (!ui.dark) o.text_color = kInk;
  return o;
}

void back_to_list(PurchaseOrdersScreen& s, Db& db) {
  s.editor_open = false;
  reload_purchase_orders(s, db);
}

}  // namespace

bool save_purchase_order_form(PurchaseOrdersScreen& s, Db& db) {
  PurchaseOrder& form = s.form;
  if (is_blank(form.supplier_name)) {
    s.error = kSelectASupplier;
    return false;
  }
  drop_blank_lines(form.items);
  if (form.items.empty()) {
    form.items.push_back(LineItem{});
    s.error = kAddPoLineItems;
    return false;
  }
  if (auto saved = save_purchase_order(db, form); !saved) {
    s.error = saved.error();
    return false;
  }
  s.set_flash("PO " + form.po_no + " saved (" + std::string(to_text(form.status)) + ")");
  s.error.clear();
  reload_purchase_orders(s, db);
  return true;
}

bool save_purchase_order_form_as(PurchaseOrdersScreen& s, Db& db, PurchaseOrderStatus status) {
  const PurchaseOrderStatus before = s.form.status;
  s.form.status = status;
  if (save_purchase_order_form(s, db)) return true;
  s.form.status = before;
  return false;
}

void convert_purchase_order_form(PurchaseOrdersScreen& s, Db& db) {
  auto bill = convert_purchase_order_to_bill(db, s.form);
  if (!bill) {
    s.error = bill.error();
    return;
  }
  s.set_flash("Created purchase bill " + bill->bill_no + " (draft).");
  s.error.clear();
  s.convert_request = bill->id;
  s.editor_open = false;
  reload_purchase_orders(s, db);
}

void export_purchase_order_pdf(Ui& ui, PurchaseOrdersScreen& s) {
  auto path = write_purchase_order_pdf(s.business, s.form);
  if (!path) {
    s.error = path.error();
    return;
  }
  if (auto opened = ui.open_target(*path); !opened) {
    s.error = "PDF saved but could not open: " + opened.error();
    return;
  }
  s.set_flash("PDF: " + *path);
  s.error.clear();
}

void po_actions(Ui& ui, bool read_only, PurchaseOrdersScreen& s, Db& db) {
  const PurchaseOrderStatus status = s.form.status;
  const bool open = status == PurchaseOrderStatus::Draft || status == PurchaseOrderStatus::Confirmed;
  const bool confirmed = status == PurchaseOrderStatus::Confirmed;
  BarAction action = BarAction::None;

  if (!read_only) {
    if (button(ui, "Save draft", save_draft_look(ui))) action = BarAction::SaveDraft;
    if (button(ui, "Confirm PO", confirm_look(ui))) action = BarAction::Confirm;
  }
  if (confirmed) {
    if (button(ui, "Convert to purchase bill", convert_look(ui))) action = BarAction::Convert;
    if (button(ui, "Close PO")) action = BarAction::Close;
  }
  // An order never stored has nothing to cancel: "Back" leaves it.
  if (open && s.form.id != 0 && button(ui, "Cancel PO")) action = BarAction::Cancel;
  if (button(ui, "PDF")) action = BarAction::Pdf;
  if (button(ui, "Back")) action = BarAction::Back;

  switch (action) {
    case BarAction::None: break;
    case BarAction::SaveDraft: (void)save_purchase_order_form_as(s, db, PurchaseOrderStatus::Draft); break;
    case BarAction::Confirm: (void)save_purchase_order_form_as(s, db, PurchaseOrderStatus::Confirmed); break;
    case BarAction::Convert: convert_purchase_order_form(s, db); break;
    case BarAction::Close: (void)save_purchase_order_form_as(s, db, PurchaseOrderStatus::Closed); break;
    case BarAction::Cancel: (void)save_purchase_order_form_as(s, db, PurchaseOrderStatus::Cancelled); break;
    case BarAction::Pdf: export_purchase_order_pdf(ui, s); break;
    case BarAction::Back: back_to_list(s, db); break;
  }
}

}  // namespace qv
