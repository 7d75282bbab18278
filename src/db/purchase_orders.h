#pragma once
// Purchase orders with their lines. An order is a request to a supplier: numbered, but with
// no stored totals, no inter-state split (its lines always carry CGST and SGST) and no effect
// on stock in any status. Every write is one transaction.
#include <string_view>
#include <vector>

#include "db/numbering.h"
#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

// Maps one row of the 12 order columns; an unparsable date reads as today, a warehouse that
// is not an integer as 0. The order has no lines.
[[nodiscard]] Result<PurchaseOrder> read_purchase_order_row(const Stmt& st);
// Steps a prepared order SELECT once and maps its row; "Query returned no rows" when none.
[[nodiscard]] Result<PurchaseOrder> query_purchase_order_row(Stmt& st);

// The order with its lines; "Query returned no rows" when the id has none.
[[nodiscard]] Result<PurchaseOrder> get_purchase_order(Db& db, Id id);
// Orders whose number or supplier name contains the search text (LIKE, unescaped), newest
// date first and newest id first on one date; no lines.
[[nodiscard]] Result<std::vector<PurchaseOrder>> list_purchase_orders(Db& db, std::string_view search);

// Recalculates the lines intra-state, numbers a new order, writes header and lines. Returns
// the id; the record then holds its lines' amounts, number, id and line ids. On failure
// nothing is stored and the record is as it came in. "Purchase order no longer exists." when
// an update finds no row; "Number PO-0001 is already used." for a number another order holds.
// The number is treated as typed.
[[nodiscard]] Result<Id> save_purchase_order(Db& db, PurchaseOrder& order);
// The same for a form that says whether its number is the untouched proposal: a proposal
// another save took meanwhile gives way to the next free number, named in `taken`.
[[nodiscard]] Result<FormSave> save_purchase_order(Db& db, PurchaseOrder& order, NumberEntry entry);
// Removes the order with its lines, whatever its status. An id with no row is no error.
[[nodiscard]] Result<void> delete_purchase_order(Db& db, Id id);

}  // namespace qv
