#pragma once
// The money half of the invoice editor: the line grid beside its column of line totals, the
// requests the grid raises and how they are applied, "+ Add line" and the totals. The GST
// arithmetic itself is Invoice::recalculate; this only decides when it runs.
#include <vector>

#include "db/sqlite.h"
#include "models/documents.h"
#include "models/line_item.h"
#include "models/product.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/kit/ui.h"

namespace qv {

// ---- Sections of the editor body ----------------------------------------------------------

// The line-items row, then its requests applied.
void invoice_line_items_section(InvoiceEditorFrame& f);
// "+ Add line".
void invoice_add_line_section(InvoiceEditorFrame& f);
// The totals, pushed to the right-hand side.
void invoice_totals_section(InvoiceEditorFrame& f);

// ---- Pieces -------------------------------------------------------------------------------

// The grid "inv_items" in a horizontally scrolling area, with "inv_item_summary" beside it.
void invoice_line_items_row(Ui& ui, bool read_only, bool inter_state, std::vector<LineItem>& lines,
                            const std::vector<Product>& products, InvoiceLineRequests& requests);
// The body of "inv_items": the head row and one row per line (only the visible ones).
void invoice_items_grid(Ui& ui, bool read_only, bool inter_state, std::vector<LineItem>& lines,
                        const std::vector<Product>& products, InvoiceLineRequests& requests);
// The body of "inv_item_summary": each line's total and, when editable, its delete button.
void invoice_item_summary_grid(Ui& ui, bool read_only, const std::vector<LineItem>& lines,
                               std::optional<std::size_t>& remove_line);
// Carries out the requests of one frame: the product pick (then the customer's special
// price), the removal of a line (never the last one: the error line says so), and the
// recalculation after an edit.
void apply_invoice_line_requests(InvoicesScreen& s, Db& db, const InvoiceLineRequests& requests);
// The body of "inv_totals": discount, taxable amount, the taxes of the invoice's kind and the
// grand total.
void invoice_totals_grid(Ui& ui, bool read_only, Invoice& inv);

}  // namespace qv
