#pragma once
// The body of the invoice editor. It edits the screen's form in place (every change is in
// memory at once; only the editor's buttons write to the database) and is drawn as a list of
// sections, top to bottom, each a function of one InvoiceEditorFrame. A new part of the editor
// is a new section function and one more row in the section table of invoice_editor.cpp.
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
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/pickers.h"
#include "ui/kit/ui.h"

namespace qv {

// What the line grid asks for while it is drawn; applied right after it, in field order.
struct InvoiceLineRequests {
  PendingPick pending_pick;               // (line index, product id) from a product box
  std::optional<std::size_t> remove_line; // a line's delete button
  bool lines_changed = false;             // a quantity, rate, discount or GST rate changed
};

// One frame of the editor: made empty by invoice_editor, handed to every section, dropped at
// the end of the frame.
struct InvoiceEditorFrame {
  InvoicesScreen& s;
  Ui& ui;
  Db& db;
  bool read_only;  // the form's status is not Draft
  InvoiceLineRequests lines;
};

// One section of the editor body.
struct InvoiceEditorSection {
  float space_before;  // added vertical space above it
  bool editable_only;  // left out (with its space) while the invoice is read-only
  void (*draw)(InvoiceEditorFrame& f);
};

// Draws the editor body for one frame and applies the changes made in it.
void invoice_editor(InvoicesScreen& s, Ui& ui, Db& db, bool read_only);
// The editor's title row: "New Tax Invoice" for an unsaved form, else "Edit Invoice".
void invoice_editor_page_header(InvoicesScreen& s, Ui& ui);

// ---- Sections of the editor body ----------------------------------------------------------

// The header grid "inv_header" in the horizontal scroll area "invoice_details".
void invoice_details_section(InvoiceEditorFrame& f);
// "Bill to: {address}" when the invoice has an address.
void invoice_bill_to_section(InvoiceEditorFrame& f);
// The "Line Items" heading.
void invoice_line_items_heading(InvoiceEditorFrame& f);
// "Notes" and the notes field (a label when read-only).
void invoice_notes_section(InvoiceEditorFrame& f);
// A rule and the seller's name, GSTIN and state.
void invoice_seller_footer(InvoiceEditorFrame& f);

// ---- Header pieces ------------------------------------------------------------------------

// The body of "inv_header": five rows of four cells; labels instead of editors when read-only.
void invoice_header_grid(Ui& ui, Invoice& inv, const std::vector<Party>& customers,
                         const std::vector<Warehouse>& warehouses, const BusinessProfile& business,
                         Id& picked_customer_id, bool read_only);
// The due-date field and the terms box "inv_terms", side by side.
void invoice_due_terms_row(Ui& ui, Date invoice_date, Date& due_date, std::string& payment_terms,
                           const BusinessProfile& business);
// One row per term; a click sets the terms name and the due date (invoice date + its days).
void payment_term_picker(Ui& ui, const std::vector<PaymentTerm>& terms, Date invoice_date, Date& due_date,
                         std::string& payment_terms);
// One row per warehouse, the default one marked " ★"; a click sets the warehouse id.
void invoice_godown_picker(Ui& ui, const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id);

}  // namespace qv
