#pragma once
// What keeps the invoice list quick on a large book: an index in the list's own order (the
// integer after the number's first "-", highest first, then the newest id) and a trigram
// full-text index over what the list's search matches (number, customer name, GSTIN), kept
// in step with the table by triggers. A book written before them gets both when it opens.
#include "db/sqlite.h"

namespace qv {

// The list's order key of an invoice number, as SQL over the column `invoice_no`. A literal,
// so the index and every query that must use it spell it exactly alike.
#define QV_INVOICE_ORDER_KEY "CAST(SUBSTR(invoice_no, INSTR(invoice_no, '-') + 1) AS INTEGER)"

// Creates the order index, the search index and its triggers when missing, and fills the
// search index from the stored invoices when it is new. One transaction; safe at every open.
[[nodiscard]] Result<void> ensure_invoice_search(Db& db);

}  // namespace qv
