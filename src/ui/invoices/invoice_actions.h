#pragma once
// The invoice editor's action bar and its one save. Every status button writes its status into
// the form and then saves; the stock an invoice issues or returns moves inside save_invoice,
// so a status change either happens whole or leaves the book as it was. A failed save puts the
// form's previous status back, so the user's edits stay editable beside the error.
#include <string_view>

#include "db/sqlite.h"
#include "models/documents.h"
#include "models/enums.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/ui.h"

namespace qv {

inline constexpr const char* kSelectCustomerFirst = "Please select a customer.";
inline constexpr const char* kDescribeOneLine = "Add at least one line item with a description.";

// Validates the form (customer, then a described line), drops the untouched default lines,
// recalculates and stores it. Success: "Invoice {no} saved ({status})" on the success line,
// the error line cleared and the list reloaded; the editor stays on the saved invoice.
// Failure: the reason on the error line, the success line and the list as they were. True when
// the invoice was stored.
bool save_invoice_form(InvoicesScreen& s, Db& db);
// Writes `status` into the form and saves it; when the save fails the form gets back the
// status it had, so the stored and the shown status never part.
bool save_invoice_form_as(InvoicesScreen& s, Db& db, DocStatus status);

// The action bar, left to right in the row the caller opened: "Save Draft" and "Finalize
// Invoice" while editable, "Reopen as Draft" on a Finalized form, "Back to list", "Duplicate"
// for a stored invoice and "Cancel invoice" for a stored Draft. Clicks are carried out at once.
void invoice_actions(InvoiceEditorFrame& f);

// The editor title row's badges, for its right-to-left area: the status pill and, for a
// Finalized form, the payment pill ("Unpaid", "Partial", "Paid").
void invoice_status_badges(Ui& ui, std::string_view status_name, const Invoice& form);

}  // namespace qv
