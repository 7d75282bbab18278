#pragma once
// The Recurring invoices screen: the list of recurring invoice templates, "Generate due" that
// turns every due template into a draft tax invoice, and the editor of one template. The
// state lives in the application for its life, so a half-edited template survives a visit to
// another screen. The editor's body is in recurring_editor.h.
#include <string>
#include <vector>

#include "db/document_lists.h"
#include "db/sqlite.h"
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

struct RecurringScreen : DocumentScreen<RecurringInvoice> {
  // The state before anything is read: a new template in the form, the built-in profile, empty
  // lists, the list view.
  RecurringScreen() = default;
  // The same, then the list and the masters read (a list that cannot be read says why).
  explicit RecurringScreen(Db& db);

  // The templates for `search`, next run first, read a page at a time: its count is read when
  // it is made, its pages as they come into view.
  RecurringList list = recurring_list({});
  std::vector<Party> customers;
  Id picked_customer_id = 0;  // the customer shown in the editor's box; 0 = none
  std::string list_error;     // what the last failed list read put on the error line
};

// Re-reads the templates (search as typed), the customers, the products and the business
// profile. Templates that cannot be read stay as shown and the error line says why; a master
// list that cannot be read is left empty without a message; a failed profile read
// keeps the previous one. The form is not touched. A search, a save, a delete or "Generate
// due" re-reads the templates alone (count and the pages in view), never the masters.
void reload_recurring(RecurringScreen& s, Db& db);
// Re-reads the templates alone (count and the pages in view): the editor's "Back" and a good save.
void reload_recurring_list(RecurringScreen& s, Db& db);

// Starts a new template in the editor and empties the status lines.
void new_recurring_template(RecurringScreen& s, Db& db);
// Loads a stored template into the editor (a template without lines gets the default line);
// a failed read shows the error and leaves the list view as it was.
void open_recurring(RecurringScreen& s, Db& db, Id id);

// "Generate due": one draft invoice per due template. Says how many were made (or "No
// templates were due." when none was due); the templates whose customer is gone wait and are
// named on the error line. A run that made exactly one and left none waiting asks for it to be
// opened in the Sales invoices editor. A run that stops part-way says how many invoices it
// made before the failure, with the failure, on the error line, opens nothing, and re-reads
// the list, whose templates that ran have moved on.
[[nodiscard]] Navigation generate_due_invoices(RecurringScreen& s, Db& db);

// Validates (title, customer, a line worth keeping) and stores the template. Success: "Recurring
// invoice saved.", the error line emptied, the editor stays on the saved template. Failure:
// the reason on the error line. True when the template was stored.
bool save_recurring_form(RecurringScreen& s, Db& db);

// The description of the list page.
[[nodiscard]] const DocumentList<RecurringListRow>& recurring_listing();

// The per-frame body: the editor while `editing`, else the list.
Navigation show_recurring(RecurringScreen& s, Ui& ui, Db& db);

}  // namespace qv
