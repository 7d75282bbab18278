#pragma once
// The purchase order editor's action bar and what its buttons do: the form save, the status
// moves, the conversion into a draft purchase bill and the PDF of the form as it stands.
// Every status button writes its status into the form and saves; a save that fails gives the
// form its previous status back, so the shown and the stored status never part.
#include "db/sqlite.h"
#include "models/enums.h"
#include "ui/documents/document_editor.h"
#include "ui/kit/ui.h"
#include "ui/purchase_orders/purchase_orders_screen.h"

namespace qv {

inline constexpr const char* kSelectASupplier = "Select a supplier.";
inline constexpr const char* kAddPoLineItems = "Add line items.";

// Validates (a supplier; a line with a description or a price, blank lines dropped, one
// default line back when none is left) and stores the form. Success: "PO {no} saved
// ({status})" on the success line, the error line emptied, the list reloaded; the editor stays.
// Failure: the reason on the error line, the form as it was. True when stored.
bool save_purchase_order_form(PurchaseOrdersScreen& s, Db& db);
// Writes `status` into the form and saves it; a refused save puts the previous status back.
bool save_purchase_order_form_as(PurchaseOrdersScreen& s, Db& db, PurchaseOrderStatus status);

// Converts the form into a draft purchase bill and closes the order, in one step. Success:
// "Created purchase bill {no} (draft).", back to the list, and the bill asked for on the
// Purchase bills screen. Failure: the reason on the error line; the order and the form stay as
// they were.
[[nodiscard]] Navigation convert_purchase_order_form(PurchaseOrdersScreen& s, Db& db);

// The action bar, left to right in the row the caller opened: "Save draft", "Confirm PO",
// "Convert to purchase bill", "Close PO", "Cancel PO", "PDF", "Back", each where the form's
// status offers it. Laid out from the status at the start of the frame; a click is carried out
// after the bar.
void po_actions(EditorFrame<PurchaseOrdersScreen>& f);

}  // namespace qv
