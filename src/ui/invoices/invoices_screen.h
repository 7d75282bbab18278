#pragma once
// The Sales invoices screen: the list of tax invoices with search and row actions, and the
// editor of one invoice. The whole state is one InvoicesScreen that the application keeps for
// its life, so a half-edited invoice survives a visit to another screen. The editor's body is
// in invoice_editor.h; the pieces it shares with the other document kinds in ui/documents.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/invoice_list.h"
#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/attachment.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/ids.h"
#include "models/money.h"
#include "models/party.h"
#include "models/payment_state.h"
#include "models/product.h"
#include "ui/documents/document_list.h"
#include "ui/documents/document_screen.h"
#include "ui/kit/navigation.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

struct InvoicesScreen : DocumentScreen<Invoice> {
  // The state before anything is read: a new invoice in the form, the built-in profile, empty
  // lists, the list view.
  InvoicesScreen() = default;
  // The same, then the masters and the list read. A failed read leaves its text on the error
  // line; the screen is still usable.
  [[nodiscard]] static InvoicesScreen make(Db& db);

  // The form's `paid` is as read with it.
  // The rows of list_invoices for `search`, highest number first, read a page at a time: its
  // count is read when it is made, its pages as they come into view.
  InvoiceList list = invoice_list({});
  std::vector<Party> customers;
  Id picked_customer_id = 0;  // the customer shown in the editor's box; 0 = none
};

// Re-reads the list with the search exactly as typed (its count, or the first of the search's
// hits; rows follow as they are drawn). Success clears the error line; a failure keeps the
// rows on screen and shows the error.
void reload_invoices(InvoicesScreen& s, Db& db);
// Re-reads the business profile, the customers, the products and the warehouses (a failed
// read keeps the old profile or list and shows the error; failed warehouses empty the list
// silently), then gives a form without a godown the default one, so its box names the godown
// its stock moves on (no edit: same_form counts 0 and the default as one godown).
void load_invoice_masters(InvoicesScreen& s, Db& db);
// The attachments of the stored invoice in the form; empty for an unsaved one or on failure.
void reload_invoice_attachments(InvoicesScreen& s, Db& db);
// "↻ Refresh" (and the first load): the masters, the list, the attachments. A master read that
// fails stays on the error line even when the list then reads well.
void refresh_invoices(InvoicesScreen& s, Db& db);
// Loads a stored invoice into the editor and shows it; an invoice without lines gets the
// default line, one without a godown the default godown. A failed read shows the error and
// leaves everything else as it was.
void open_invoice(InvoicesScreen& s, Db& db, Id id);
// Starts a new invoice in the editor: today's date, the proposed number (empty when none can
// be proposed), the business's default payment terms and one default line.
void new_invoice(InvoicesScreen& s, Db& db);

// The description of the list page.
[[nodiscard]] const DocumentList<InvoiceListRow>& invoice_listing();

// The per-frame body: the editor while `editing`, else the list. A row's "Receive payment"
// asks for Payments on a new receipt for that invoice.
Navigation show_invoices(InvoicesScreen& s, Ui& ui, Db& db);

}  // namespace qv
