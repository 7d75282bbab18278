#pragma once
// The body of the invoice editor. It edits the screen's form in place (every change is in
// memory at once; only the editor's buttons write to the database) and is drawn as a list of
// sections, top to bottom, each a function of one InvoiceEditorFrame. A new part of the editor
// is a new section function and one more row in the section table of invoice_editor.cpp; the
// pieces shared with the other document kinds come from ui/documents through kInvoiceKind.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/party.h"
#include "models/payment_terms.h"
#include "platform/clock.h"
#include "ui/documents/document_editor.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/ui.h"

namespace qv {

// One frame of the editor, handed to every section.
using InvoiceEditorFrame = EditorFrame<InvoicesScreen>;

// Draws the editor body for one frame and applies the changes made in it.
void invoice_editor(InvoicesScreen& s, Ui& ui, Db& db, bool read_only);
// The editor's title row: "New Tax Invoice" for an unsaved form, else "Edit Invoice".
void invoice_editor_page_header(InvoicesScreen& s, Ui& ui);

// ---- Sections of the editor body ----------------------------------------------------------

// "Bill to: {address}" when the invoice has an address.
void invoice_bill_to_section(InvoiceEditorFrame& f);
// "Notes" and the notes field (a label when read-only).
void invoice_notes_section(InvoiceEditorFrame& f);
// A rule and the seller's name, GSTIN and state.
void invoice_seller_footer(InvoiceEditorFrame& f);

// ---- Header pieces ------------------------------------------------------------------------

// The body of "inv_header": five rows of four cells; labels instead of editors when read-only.
void invoice_header_grid(Ui& ui, Invoice& inv, const std::vector<Party>& customers,
                         const std::vector<Warehouse>& warehouses, const BusinessProfile& business,
                         Id& picked_customer_id, bool& due_date_typed, bool read_only);
// The due-date field and the terms box "inv_terms", side by side. A typed due date sets
// `due_date_typed`; a picked term clears it (the due date follows the terms again).
void invoice_due_terms_row(Ui& ui, Date invoice_date, Date& due_date, std::string& payment_terms,
                           const BusinessProfile& business, bool& due_date_typed);
// One row per term; a click sets the terms name and the due date (invoice date + its days).
// True when a term was clicked.
bool payment_term_picker(Ui& ui, const std::vector<PaymentTerm>& terms, Date invoice_date, Date& due_date,
                         std::string& payment_terms);
// One row per warehouse, the default one marked " ★"; a click sets the warehouse id.
void invoice_godown_picker(Ui& ui, const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id);

}  // namespace qv
