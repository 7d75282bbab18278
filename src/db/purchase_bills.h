#pragma once
// Purchase bills with their lines: the twin of the invoice store with the stock direction
// reversed. A Finalized bill brings its goods into its warehouse; reopening, cancelling or
// deleting it takes them out again. Every write is one transaction.
#include <string_view>
#include <vector>

#include "db/document_lines.h"
#include "db/numbering.h"
#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

inline constexpr const char* kBillSupplierGone =
    "The supplier of this bill no longer exists. Choose the supplier again.";
inline constexpr const char* kBillGodownGone = "The godown of this bill no longer exists. Choose another godown.";

// Maps one row of the 19 bill columns. The bill has no lines and paid 0.
[[nodiscard]] Result<PurchaseBill> read_purchase_bill_row(const Stmt& st);
// Steps a prepared bill SELECT once and maps its row; "Query returned no rows" when none.
[[nodiscard]] Result<PurchaseBill> query_purchase_bill_row(Stmt& st);

// The bill with its lines and paid amount; "Query returned no rows" when the id has none.
[[nodiscard]] Result<PurchaseBill> get_purchase_bill(Db& db, Id id);
// Bills whose number, supplier name or GSTIN contains the search text (LIKE, unescaped),
// highest number after the first "-" first, each with its paid amount; no lines.
[[nodiscard]] Result<std::vector<PurchaseBill>> list_purchase_bills(Db& db, std::string_view search);

// Recalculates, numbers a new bill, writes header and lines and moves the stock by the stored
// and the new status. Returns the id; on failure nothing is stored and the record is as it
// came in. "Purchase bill no longer exists." when an update finds no row; kBillSupplierGone
// when the bill names a supplier that was deleted, and kBillGodownGone when a Finalized bill
// names a godown that was deleted, both before anything is written. Numbers and cancelling are
// treated as for invoices: "Number PUR-0001 is already used.", and a cancel of a bill that
// payments are allocated to is refused with "Remove its payment allocations first." (the
// record comes back with its stored status). So is a total below the payments set against the
// bill: "Payments of ₹20160.00 are set against this bill; lower them in Receipts & payments
// first.". The number is treated as typed.
[[nodiscard]] Result<Id> save_purchase_bill(Db& db, PurchaseBill& bill);
// The same for a form that says whether its number is the untouched proposal (see save_invoice).
[[nodiscard]] Result<FormSave> save_purchase_bill(Db& db, PurchaseBill& bill, NumberEntry entry);
// Takes a Finalized bill's goods out again, then removes it with its lines and its attachment
// rows; refused with "Remove its payment allocations first." while a payment is set against
// it. The attachments' copied files go once the delete is committed. An id with no row
// deletes nothing and succeeds.
[[nodiscard]] Result<void> delete_purchase_bill(Db& db, Id id);
// A Draft copy dated today with the next purchase number and the same lines; its id.
[[nodiscard]] Result<Id> duplicate_purchase_bill(Db& db, Id id);

}  // namespace qv
