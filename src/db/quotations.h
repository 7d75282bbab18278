#pragma once
// Quotations with their lines. A quotation stores no totals and moves no stock; its total is
// computed from its lines when shown. Every write is one transaction.
#include <functional>
#include <string_view>
#include <vector>

#include "db/numbering.h"
#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

// Maps one row of the 15 quotation columns: an unparsable date reads as today, an unparsable
// valid-until as the quotation's date, an unknown status as Draft. The quotation has no lines.
[[nodiscard]] Result<Quotation> read_quotation_row(const Stmt& st);

// Calls each(quotation) with its lines for every stored quotation whose stored total is 0 (a book from
// before totals were stored), in id order, reading all their lines in one pass.
[[nodiscard]] Result<void> each_quotation_without_total(Db& db, const std::function<Result<void>(const Quotation&)>& each);

// The quotation with its lines; "Query returned no rows" when the id has none.
[[nodiscard]] Result<Quotation> get_quotation(Db& db, Id id);
[[nodiscard]] Result<std::vector<LineItem>> get_quotation_items(Db& db, Id quotation_id);
// Quotations whose number, customer name or GSTIN contains the search text (LIKE, unescaped),
// highest id first, each with its lines.
[[nodiscard]] Result<std::vector<Quotation>> list_quotations(Db& db, std::string_view search);

// Recalculates the lines under the quotation's inter-state flag, clamps its discount to
// 0..100, numbers a new quotation and writes header and lines. Returns the id; on failure
// nothing is stored and the record is as it came in. "Quotation no longer exists." when an
// update finds no row; "Number QT-0001 is already used." for a number another quotation
// holds; "The customer Acme Traders no longer exists. Choose another customer." before
// anything is written. The number is treated as typed.
[[nodiscard]] Result<Id> save_quotation(Db& db, Quotation& quotation);
// The same for a form that says whether its number is the untouched proposal: a proposal
// another save took meanwhile gives way to the next free number, named in `taken`.
[[nodiscard]] Result<FormSave> save_quotation(Db& db, Quotation& quotation, NumberEntry entry);
// Removes the lines, then the quotation. An id with no row is no error.
[[nodiscard]] Result<void> delete_quotation(Db& db, Id id);

}  // namespace qv
