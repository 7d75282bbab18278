#pragma once
// Files kept with a stored invoice (a purchase-order scan, a contract): attached through the
// file dialog as copies in the data folder, opened with the system's application, removed
// without a confirmation. Works in every status of a stored invoice.
#include <optional>

#include "db/sqlite.h"
#include "models/attachment.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/ui.h"

namespace qv {

// "Attach file…": the chosen file is copied and recorded for the form's invoice ("File
// attached."); a cancelled dialog does nothing; a failure goes to the error line.
void invoice_attach_button(Ui& ui, InvoicesScreen& s, Db& db);
// One attachment: its name, "Open" (a failure to open says nothing) and "Del", which only
// records the request; the section removes it after every row is drawn.
void invoice_attachment_row(Ui& ui, const Attachment& attachment, std::optional<std::int64_t>& delete_request);
// The editor section: "Attachments", then for an unsaved invoice only a hint; for a stored one
// the attach button, one row per attachment and the removal asked for in this frame.
void invoice_attachments_section(InvoiceEditorFrame& f);

}  // namespace qv
