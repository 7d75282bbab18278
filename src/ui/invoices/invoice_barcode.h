#pragma once
// Barcode entry in the invoice editor: a scanner types the code into the field and presses
// Enter, and the product lands on the invoice: on its own line the first time, one more of it
// on every further scan.
#include <string_view>

#include "db/sqlite.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/ui.h"

namespace qv {

// Looks up the trimmed code and adds its product to the form: one more on the first line that
// already holds it ("+1 × {name}"), else a quantity of 1 on the first blank line, or on a new
// line when there is none ("Added: {name}"), at the customer's special price when one is
// stored. The field is emptied whatever the outcome; a blank code does nothing more.
void submit_invoice_barcode(InvoicesScreen& s, Db& db);

// "Scan barcode", the field (Enter submits and leaves the field), "Add" and a note.
void invoice_barcode_row(Ui& ui, InvoicesScreen& s, Db& db);
// The editor section: the row in the horizontal scroll area "invoice_barcode", then 6 points.
void invoice_barcode_section(InvoiceEditorFrame& f);

}  // namespace qv
