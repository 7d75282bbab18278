/*
 * Runs the invoice editor's action bar and its save. Each status button goes through
 * save_invoice_form_as, which wraps the shared document save for the invoice kind and reloads the
 * invoice list on success. "Back to list" leaves the editor, and "Duplicate" opens the stored
 * copy. Which buttons show depends on read_only, on whether the form is stored (nonzero id) and on
 * the Finalized status, all read before any click is handled.
 */
#include "ui/invoices/invoice_actions.h"

#include <algorithm>
#include <string>

#include "db/invoices.h"
#include "models/line_filters.h"
#include "platform/text.h"
#include "ui/documents/action_bar.h"
#include "ui/invoices/invoice_kind.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// Codes start at 1, so any other value from action_bar falls to the default case and does nothing.
enum BarAction { kSaveDraft = 1, kFinalize, kReopen, kBackToList, kDuplicate, kCancel };

}  // namespace

bool save_invoice_form(InvoicesScreen& s, Db& db) {
  // The reload callback is passed into save_document_form along with the invoice kind.
  return save_document_form(s, db, kInvoiceKind, [&] { reload_invoices(s, db); });
}

bool save_invoice_form_as(InvoicesScreen& s, Db& db, DocStatus status) {
  return save_with_status(s.form.status, status, [&] { return save_invoice_form(s, db); });
}

void invoice_actions(InvoiceEditorFrame& f) {
  Ui& ui = f.ui;
  InvoicesScreen& s = f.s;
  Db& db = f.db;
  const bool read_only = f.read_only;
  // The bar is laid out from the state at the start of the frame; a click changes it only
  // after every button is drawn.
  const bool stored = s.form.id != 0;
  const bool finalized = s.form.status == DocStatus::Finalized;
  const int action = action_bar(
      ui, {
              {.caption = "Save Draft", .action = kSaveDraft, .shown = !read_only, .look = BarLook::Save,
               .min_size = {110, 32}},
              {.caption = "Finalize Invoice", .action = kFinalize, .shown = !read_only, .look = BarLook::Confirm,
               .min_size = {150, 32}},
              {.caption = "Reopen as Draft", .action = kReopen, .shown = read_only && finalized},
              {.caption = "Back to list", .action = kBackToList},
              {.caption = "Duplicate", .action = kDuplicate, .shown = stored, .tooltip = "Create a new draft copy"},
              {.caption = "Cancel invoice", .action = kCancel, .shown = !read_only && stored, .look = BarLook::Danger},
          });
  switch (action) {
    case kSaveDraft:
    // Reopen shares the Draft save: it writes Draft into the finalized form and stores it, so the
    // invoice becomes editable again.
    case kReopen: (void)save_invoice_form_as(s, db, DocStatus::Draft); break;
    case kFinalize: (void)save_invoice_form_as(s, db, DocStatus::Finalized); break;
    case kCancel: (void)save_invoice_form_as(s, db, DocStatus::Cancelled); break;
    case kBackToList: leave_document_editor(f); break;
    case kDuplicate:
      // The result of duplicate_invoice goes to open_duplicate, which opens the copy by its new id
      // through the lambda.
      open_duplicate(s, duplicate_invoice(db, s.form.id), [&](Id copy) { open_invoice(s, db, copy); });
      break;
    default: break;
  }
}

void invoice_status_badges(Ui& ui, std::string_view status_name, const Invoice& form) {
  primary_action_style(ui);
  pill(ui, status_name, doc_status_colors(status_name));
  // Only a finalized invoice gets the payment pill, taken from payment_state of the form.
  if (form.status == DocStatus::Finalized) status_pill(ui, to_text(payment_state(form)));
}

}  // namespace qv
