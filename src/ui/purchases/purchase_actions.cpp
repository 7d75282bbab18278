/*
 * Lays out the purchase bill editor's action bar and carries out the one action clicked in it.
 * Every status button ends in save_purchase_form_as, which sets the form's status and then calls
 * save_purchase_form. That in turn calls save_document_form with the purchase bill kind and
 * reload_purchases as its after-save step. Duplicate, PDF and Back hand off to their own helpers.
 */
#include "ui/purchases/purchase_actions.h"

#include <string>

#include "db/purchase_bills.h"
#include "models/line_filters.h"
#include "ui/documents/action_bar.h"
#include "platform/text.h"
#include "ui/kit/kit.h"
#include "ui/purchases/purchase_kind.h"

namespace qv {
namespace {

// The bar's actions (never 0).
enum : int { kReopen = 1, kSaveDraft, kFinalize, kDuplicate, kPdf, kBack };

}  // namespace

bool save_purchase_form(PurchasesScreen& s, Db& db) {
  return save_document_form(s, db, kPurchaseBillKind, [&] { reload_purchases(s, db); });
}

// Reopen and Save draft both come here with Draft, so reopening a Finalized bill is a save that
// writes Draft.
bool save_purchase_form_as(PurchasesScreen& s, Db& db, DocStatus status) {
  return save_with_status(s.form.status, status, [&] { return save_purchase_form(s, db); });
}

void purchase_actions(EditorFrame<PurchasesScreen>& f) {
  Ui& ui = f.ui;
  PurchasesScreen& s = f.s;
  Db& db = f.db;
  const bool read_only = f.read_only;
  // The bar is laid out from the state at the start of the frame; a click changes it only
  // after every button is drawn.
  const bool stored = s.form.id != 0;
  const DocStatus status = s.form.status;
  // Reopen needs a read-only Finalized bill, and the two saves need an editable one. Duplicate
  // needs a nonzero id.
  const int action = action_bar(
      ui, {
              {.caption = "Reopen as draft", .action = kReopen, .shown = read_only && status == DocStatus::Finalized},
              {.caption = "Save draft", .action = kSaveDraft, .shown = !read_only, .look = BarLook::Save},
              {.caption = "Finalize", .action = kFinalize, .shown = !read_only, .look = BarLook::Confirm},
              {.caption = "Duplicate", .action = kDuplicate, .shown = stored, .tooltip = "Create a new draft copy"},
              {.caption = "PDF", .action = kPdf},
              {.caption = "Back", .action = kBack},
          });
  // Reopen falls through to Save draft. The default case is a frame with no click, because the
  // enum starts at 1.
  switch (action) {
    case kReopen:
    case kSaveDraft: (void)save_purchase_form_as(s, db, DocStatus::Draft); break;
    case kFinalize: (void)save_purchase_form_as(s, db, DocStatus::Finalized); break;
    // s.form.id is nonzero here, since Duplicate is shown only on a stored bill.
    case kDuplicate: duplicate_purchase_bill_to_form(s, db, s.form.id); break;
    case kPdf: editor_pdf(f); break;
    case kBack: leave_document_editor(f); break;
    default: break;
  }
}

}  // namespace qv
