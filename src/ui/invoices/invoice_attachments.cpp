/*
 * Draws the invoice editor's attachments section and carries out its actions: attaching a file
 * picked through ui.choose_file to the stored invoice, opening one and deleting one. Deletion is
 * deferred: each row only records the id, and the section removes it once the loop is done, then
 * reloads the list from the database.
 */
#include "ui/invoices/invoice_attachments.h"

#include <string>

#include "db/attachments.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// This kind string is recorded with each attachment, next to the invoice id.
constexpr const char* kInvoiceKind = "invoice";

void remove_attachment(InvoicesScreen& s, Db& db, std::int64_t id) {
  if (auto removed = delete_attachment(db, id); !removed) {
    s.error = removed.error();
    return;
  }
  // The list is reloaded only after a successful delete; a failure leaves it and the error line
  // tells why.
  reload_invoice_attachments(s, db);
  s.set_flash("Attachment removed.");
}

}  // namespace

void invoice_attach_button(Ui& ui, InvoicesScreen& s, Db& db) {
  if (!button(ui, "Attach file…")) return;
  // The result holds an optional path: an error goes to the error line, and an empty optional
  // means the dialog was cancelled.
  auto chosen = ui.choose_file(FileDialogRequest{});
  if (!chosen) {
    s.error = chosen.error();
    return;
  }
  if (!*chosen) return;
  // s.form.id is the stored invoice's id; the section draws this button only when it is nonzero.
  auto added = add_attachment(db, kInvoiceKind, s.form.id, **chosen);
  if (!added) {
    s.error = added.error();
    return;
  }
  s.set_flash("File attached.");
  reload_invoice_attachments(s, db);
}

void invoice_attachment_row(Ui& ui, const Attachment& a, std::optional<std::int64_t>& delete_request) {
  text(ui, a.file_name);
  // Not being able to open a file is not worth a message: the user sees nothing opened.
  if (small_button(ui, "Open")) (void)ui.open_target(a.file_path);
  if (small_button(ui, "Del")) delete_request = a.id;
}

void invoice_attachments_section(InvoiceEditorFrame& f) {
  Ui& ui = f.ui;
  InvoicesScreen& s = f.s;
  section_heading(ui, "Attachments");
  if (s.form.id == 0) {
    weak_text(ui, "Save the invoice first, then attach files (PO scan, contracts…).");
    return;
  }
  begin_row(ui);
  invoice_attach_button(ui, s, f.db);
  end_row(ui);
  std::optional<std::int64_t> delete_request;
  for (const Attachment& a : s.attachments) {
    // Scoping by the attachment id keeps the "Open" and "Del" buttons of different rows apart.
    IdScope scope(ui, "attachment_" + std::to_string(a.id));
    begin_row(ui);
    invoice_attachment_row(ui, a, delete_request);
    end_row(ui);
  }
  // This runs after the loop, so s.attachments is not reloaded while it is still being iterated.
  if (delete_request) remove_attachment(s, f.db, *delete_request);
  if (s.attachments.empty()) weak_text(ui, "No attachments yet.");
}

}  // namespace qv
