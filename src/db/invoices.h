#pragma once
// Tax invoices with their lines. Saving numbers a new invoice, fixes its totals and issues a
// Finalized invoice's goods from its warehouse; reopening, cancelling or deleting puts them
// back. Every write is one transaction: it happens whole or not at all.
#include <string_view>
#include <vector>

#include "db/document_lines.h"
#include "db/numbering.h"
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
// "Invoice no longer exists." when an update finds no row; "Number INV-0001 is already used."
// for a number another invoice holds; "The customer Acme Traders no longer exists. Choose
// another customer." or, for a Finalized invoice, "The chosen godown no longer exists. Choose
// another godown." before anything is written. Cancelling a stored invoice that receipts are
// allocated to is refused with "Remove its payment allocations first." inside the save's
// transaction; the record then comes back with its stored status (reopening stays allowed).
// A save in any status whose total falls below the receipts set against the invoice is
// refused there too, with "Receipts of ₹… are set against this invoice; lower them in Receipts
// & payments first.". The number is treated as typed.
[[nodiscard]] Result<Id> save_invoice(Db& db, Invoice& invoice);
// The same for a form, which says whether its number is the untouched proposal: a proposal
// another save took meanwhile gives way to the next free number, named in the result's `taken`
// (renumbered_note gives the flash).
[[nodiscard]] Result<FormSave> save_invoice(Db& db, Invoice& invoice, NumberEntry entry);
// Puts a Finalized invoice's goods back, then removes it with its lines and its attachment
// rows; refused with "Remove its payment allocations first." while a receipt is set against
// it. The attachments' copied files go once the delete is committed. An id with no row
// deletes nothing and succeeds.
[[nodiscard]] Result<void> delete_invoice(Db& db, Id id);
// A Draft copy dated today with the next number and the same lines, due as its payment terms
// give from today (due_date_for_terms); its id.
[[nodiscard]] Result<Id> duplicate_invoice(Db& db, Id id);

}  // namespace qv
