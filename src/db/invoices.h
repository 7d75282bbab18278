#pragma once
// Tax invoices with their lines. Saving numbers a new invoice, fixes its totals and issues a
// Finalized invoice's goods from its warehouse; reopening, cancelling or deleting puts them
// back. Every write is one transaction: it happens whole or not at all.
#include <string_view>
#include <vector>

#include "db/document_lines.h"
#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

// Maps one row of the 34 invoice columns. The invoice has no lines and paid 0.
[[nodiscard]] Result<Invoice> read_invoice_row(const Stmt& st);
// Steps a prepared invoice SELECT once and maps its row; "Query returned no rows" when none.
[[nodiscard]] Result<Invoice> query_invoice_row(Stmt& st);

// The invoice with its lines and paid amount; "Query returned no rows" when the id has none.
[[nodiscard]] Result<Invoice> get_invoice(Db& db, Id id);
// Invoices whose number, customer name or GSTIN contains the search text (LIKE, unescaped),
// highest number after the first "-" first, each with its paid amount; no lines.
[[nodiscard]] Result<std::vector<Invoice>> list_invoices(Db& db, std::string_view search);

// Recalculates, numbers a new invoice, writes header and lines and moves the stock by the
// stored and the new status. Returns the id; the record then holds its totals, number, id,
// line ids and warehouse. On failure nothing is stored and the record is as it came in.
// "Invoice no longer exists." when an update finds no row.
[[nodiscard]] Result<Id> save_invoice(Db& db, Invoice& invoice);
// Puts a Finalized invoice's goods back, then removes it with its lines; refused with "Remove
// its payment allocations first." while a receipt is set against it. An id with no row
// deletes nothing and succeeds.
[[nodiscard]] Result<void> delete_invoice(Db& db, Id id);
// A Draft copy dated today with the next number and the same lines; its id.
[[nodiscard]] Result<Id> duplicate_invoice(Db& db, Id id);

}  // namespace qv
