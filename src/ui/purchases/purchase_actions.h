#pragma once
// The purchase bill editor's action bar and its one save. Every status button writes its
// status into the form and then saves; the goods a bill brings in or takes out move inside
// save_purchase_bill, so a status change happens whole or leaves the book as it was. A failed
// save puts the form's previous status back, so the bill stays editable beside the error.
#include "db/sqlite.h"
#include "models/enums.h"
#include "ui/documents/document_editor.h"
#include "ui/kit/ui.h"
#include "ui/purchases/purchases_screen.h"

namespace qv {

inline constexpr const char* kSelectSupplierFirst = "Select a supplier.";
inline constexpr const char* kAddOneLine = "Add at least one line.";

// Validates the form (a supplier, then a line left after the untouched ones are dropped) and
// stores it. Success: "Purchase {no} saved ({status})" on the success line, the error line
// cleared and the list reloaded; the editor stays on the saved bill. A refusal puts its reason
// on the error line (a Finalized form returns to Draft); a failed store keeps the form as it
// came in. True when the bill was stored.
bool save_purchase_form(PurchasesScreen& s, Db& db);
// Writes `status` into the form and saves it; when the save fails the form gets back the
// status it had, so the stored and the shown status never part.
bool save_purchase_form_as(PurchasesScreen& s, Db& db, DocStatus status);

// The action bar, left to right in the row the caller opened: "Reopen as draft" on a
// Finalized bill, "Save draft" and "Finalize" while editable, "Duplicate" on a stored bill,
// "PDF" and "Back"; so a Cancelled bill shows "Duplicate", "PDF" and "Back" only. Clicks are
// carried out after the whole bar is drawn.
void purchase_actions(EditorFrame<PurchasesScreen>& f);

}  // namespace qv
