#pragma once
// The invoice editor's "Print / Export" card: the invoice as it stands on screen (saved or not)
// written as an A4 PDF and opened, or sent to the printer, then the share panel for the last
// exported file. Exporting never changes the form: an invoice without a number is printed as
// "DRAFT", and its number is still assigned by the first save.
#include "db/sqlite.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/ui.h"

namespace qv {

// The number printed on the PDF of an invoice whose number is blank.
inline constexpr const char* kDraftPdfNumber = "DRAFT";

// The two buttons work once the form has a customer and a described line.
[[nodiscard]] bool invoice_pdf_ready(const Invoice& form);

// Re-reads the business profile (a failed read keeps the last one), recalculates the form and
// writes its PDF. `export_and_open`: opens the file with the default viewer, remembers it for
// the share panel and says "PDF exported and opened:\n{path}". Otherwise prints it (lp, then
// lpr, then the viewer) and shows what printing said. Failures go to the error line.
void export_invoice_pdf(Ui& ui, InvoicesScreen& s, Db& db, bool export_and_open);

// The card's row, then the share panel of the last exported PDF with the customer's phone and
// e-mail.
void invoice_pdf_section(Ui& ui, InvoicesScreen& s, Db& db);
// Title and note on the left, the buttons on the right.
void invoice_pdf_card(Ui& ui, InvoicesScreen& s, Db& db);
// "  Export PDF  " and "  Print invoice  " for a right-to-left row, and the hint while the
// form is not ready.
void invoice_pdf_buttons(Ui& ui, InvoicesScreen& s, Db& db);
// The editor section: the outlined card holding invoice_pdf_section.
void invoice_pdf_card_section(InvoiceEditorFrame& f);

}  // namespace qv
