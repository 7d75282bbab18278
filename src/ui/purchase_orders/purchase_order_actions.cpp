/*
 * Draws the purchase order editor's button row and carries out the clicked action. Plain saves go
 * through save_document_form with the order kind and a list reload. Each status button wraps that
 * save with save_with_status. Conversion returns a Navigation asking for the new bill, and the
 * other actions leave f.next as it was.
 */
#include "ui/purchase_orders/purchase_order_actions.h"

#include <string>

#include "db/purchase_order_conversion.h"
#include "db/purchase_orders.h"
#include "models/line_filters.h"
#include "platform/text.h"
#include "ui/documents/line_grid.h"
#include "ui/documents/action_bar.h"
#include "ui/documents/pdf_card.h"
#include "ui/kit/kit.h"
#include "ui/purchase_orders/purchase_order_kind.h"

namespace qv {
namespace {

// The codes start at 1; a value action_bar returns that matches none of them goes to the default
// branch and does nothing.
enum BarAction { kSaveDraft = 1, kConfirm, kConvert, kClose, kCancel, kPdf, kBack };

}  // namespace

bool save_purchase_order_form(PurchaseOrdersScreen& s, Db& db) {
  return save_document_form(s, db, kPurchaseOrderKind, [&] { reload_purchase_order_list(s, db); });
}

bool save_purchase_order_form_as(PurchaseOrdersScreen& s, Db& db, PurchaseOrderStatus status) {
  // save_with_status gets the form's status to overwrite, the new status and the save to run.
  return save_with_status(s.form.status, status, [&] { return save_purchase_order_form(s, db); });
}

Navigation convert_purchase_order_form(PurchaseOrdersScreen& s, Db& db) {
  // A refused conversion keeps the editor open with the reason on the error line.
  auto bill = convert_purchase_order_to_bill(db, s.form);
  if (!bill) {
    s.error = bill.error();
    return Navigation::stay();
  }
  s.set_flash("Created purchase bill " + bill->bill_no + " (draft).");
  s.error.clear();
  // Leaves this screen's editor for its list, then hands the new bill's id to the caller through
  // the returned Navigation.
  s.editing = false;
  reload_purchase_order_list(s, db);
  return {Navigation::To::OpenPurchaseBill, bill->id};
}

void po_actions(EditorFrame<PurchaseOrdersScreen>& f) {
  Ui& ui = f.ui;
  PurchaseOrdersScreen& s = f.s;
  Db& db = f.db;
  const bool read_only = f.read_only;
  using S = PurchaseOrderStatus;
  // The status is read before the bar is drawn, so a status change made by this frame's click
  // shows from the next frame.
  const S status = s.form.status;
  const bool confirmed = status == S::Confirmed;
  // An order never stored has nothing to cancel: "Back" leaves it.
  const bool cancellable = (status == S::Draft || confirmed) && s.form.id != 0;
  const int action = action_bar(ui, {
      {.caption = "Save draft", .action = kSaveDraft, .shown = !read_only, .look = BarLook::Save},
      {.caption = "Confirm PO", .action = kConfirm, .shown = !read_only, .look = BarLook::Confirm},
      {.caption = "Convert to purchase bill", .action = kConvert, .shown = confirmed, .look = BarLook::Strong},
      {.caption = "Close PO", .action = kClose, .shown = confirmed},
      {.caption = "Cancel PO", .action = kCancel, .shown = cancellable},
      {.caption = "PDF", .action = kPdf},
      {.caption = "Back", .action = kBack},
  });
  switch (action) {
    // The result is dropped because the save writes its own success or error line.
    case kSaveDraft: (void)save_purchase_order_form_as(s, db, S::Draft); break;
    case kConfirm: (void)save_purchase_order_form_as(s, db, S::Confirmed); break;
    case kConvert: f.next = convert_purchase_order_form(s, db); break;
    case kClose: (void)save_purchase_order_form_as(s, db, S::Closed); break;
    case kCancel: (void)save_purchase_order_form_as(s, db, S::Cancelled); break;
    case kPdf: editor_pdf(f); break;
    case kBack: leave_document_editor(f); break;
    default: break;
  }
}

}  // namespace qv
