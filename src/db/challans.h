#pragma once
// Delivery challans with their lines. A challan stores no totals and moves no stock, also
// when it is Dispatched or Delivered. Every write is one transaction.
#include <functional>
#include <string_view>
#include <vector>

#include "db/numbering.h"
#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

// Maps one row of the 16 challan columns: an unparsable date reads as today, an unknown
// status as Draft. The challan has no lines.
[[nodiscard]] Result<DeliveryChallan> read_challan_row(const Stmt& st);

// Calls each(challan) with its lines for every stored challan whose stored total is 0 (a book from
// before totals were stored), in id order, reading all their lines in one pass.
[[nodiscard]] Result<void> each_challan_without_total(Db& db, const std::function<Result<void>(const DeliveryChallan&)>& each);

// The challan with its lines; "Query returned no rows" when the id has none.
[[nodiscard]] Result<DeliveryChallan> get_challan(Db& db, Id id);
[[nodiscard]] Result<std::vector<LineItem>> get_challan_items(Db& db, Id challan_id);
// Challans whose number or customer name contains the search text (LIKE, unescaped; the
// GSTIN is not searched), highest id first, each with its lines.
[[nodiscard]] Result<std::vector<DeliveryChallan>> list_challans(Db& db, std::string_view search);

// Recalculates the lines under the challan's inter-state flag, clamps its discount to
// 0..100, numbers a new challan and writes header and lines. Returns the id; on failure
// nothing is stored and the record is as it came in. "Delivery challan no longer exists."
// when an update finds no row; "Number DC-0001 is already used." for a number another challan
// holds; "The customer Acme Traders no longer exists. Choose another customer." before
// anything is written. The number is treated as typed.
[[nodiscard]] Result<Id> save_challan(Db& db, DeliveryChallan& challan);
// The same for a form that says whether its number is the untouched proposal: a proposal
// another save took meanwhile gives way to the next free number, named in `taken`.
[[nodiscard]] Result<FormSave> save_challan(Db& db, DeliveryChallan& challan, NumberEntry entry);
// Removes the lines, then the challan. An id with no row is no error.
[[nodiscard]] Result<void> delete_challan(Db& db, Id id);

}  // namespace qv
