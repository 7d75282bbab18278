#pragma once
// The Purchase bills screen: the bills suppliers sent (goods received into a godown, with input
// tax), as a searchable list with payment pills and row actions, and the editor of one bill.
// The whole state is one PurchasesScreen that the application keeps for its life, so a
// half-edited bill survives a visit to another screen. The editor's body is in
// purchase_editor.h, its action bar and the save in purchase_actions.h.
#include <string>
#include <vector>

#include "db/document_lists.h"
#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/attachment.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/product.h"
#include "ui/documents/document_list.h"
#include "ui/documents/document_screen.h"
#include "ui/kit/navigation.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

struct PurchasesScreen : DocumentScreen<PurchaseBill> {
  // The state before anything is read: a new bill in the form, the built-in profile, empty
  // lists, the list view.
  PurchasesScreen() = default;
  // The same, then the masters and the list read. A failed list read leaves its text on the
  // error line; the screen is still usable.
  [[nodiscard]] static PurchasesScreen make(Db& db);

  // The form's `paid` is as read with it.
  // The rows of list_purchase_bills for `search`, read a page at a time: its count is read
  // when it is made, its pages as they come into view.
  PurchaseBillList list = purchase_bill_list({});
  std::vector<Party> suppliers;
  Id picked_supplier_id = 0;  // the supplier shown in the editor's box; 0 = none
};

// Re-reads the list for the search exactly as typed (its count, or the first of the search's
// hits; rows follow as they are drawn), never the masters. Success clears the error line; a failure
// keeps the rows on screen and shows the error.
void reload_purchases(PurchasesScreen& s, Db& db);
// Re-reads the business profile, the suppliers and the products (a failed read keeps the old
// ones silently) and the warehouses (a failed read empties them), then gives a form without a
// godown the default one, so its box names the godown its stock moves on (no edit: same_form
// counts 0 and the default as one godown).
void load_purchase_masters(PurchasesScreen& s, Db& db);
// The attachments of the stored bill in the form; empty for an unsaved one or on failure.
void load_purchase_attachments(PurchasesScreen& s, Db& db);
// Loads a stored bill into the editor and shows it, with the status lines emptied; a bill
// without lines gets the default line, one without a godown the default godown. A failed read
// shows the error and leaves everything else as it was. The Purchase orders screen opens the
// bill it converted through this.
void open_purchase_bill(PurchasesScreen& s, Db& db, Id id);
// Duplicates a stored bill as a new Draft dated today ("Duplicated as draft.") and opens the
// copy in the editor; a copy that cannot be read back stays listed, with the error beside the
// success line.
void duplicate_purchase_bill_to_form(PurchasesScreen& s, Db& db, Id id);
// Starts a new bill in the editor: today's date, the proposed number (empty when none can be
// proposed) and one default line.
void new_purchase_bill(PurchasesScreen& s, Db& db);

// The description of the list page.
[[nodiscard]] const DocumentList<PurchaseBillListRow>& purchase_bill_listing();

// The per-frame body: the editor while `editing`, else the list. A row's "Pay supplier"
// asks for Payments on a new payment for that bill.
Navigation show_purchases(PurchasesScreen& s, Ui& ui, Db& db);

}  // namespace qv
