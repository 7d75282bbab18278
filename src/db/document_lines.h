#pragma once
// The lines of every document kind. The seven line tables share one layout, so one reader and
// one writer serve them all, driven by the table and owner column of the kind. Lines are read
// in stored order; a save deletes a document's lines and inserts them again in record order.
#include <vector>

#include "db/sqlite.h"
#include "models/ids.h"
#include "models/line_item.h"

namespace qv {

enum class LineTable { Invoice, Purchase, PurchaseOrder, Note, Quotation, Challan, Recurring };

struct LineTableNames {
  const char* table;         // e.g. "invoice_items"
  const char* owner_column;  // e.g. "invoice_id"
  bool sets_doc_id;          // the writer also stores the owner's id in each line's doc_id
};

[[nodiscard]] LineTableNames line_table_names(LineTable t);

// Maps one row of the 15 line columns (id, owner id, product id, description, HSN/SAC,
// quantity, unit, unit price, GST rate, discount, taxable, CGST, SGST, IGST, line total).
// A NULL discount reads as 0; any other value of the wrong type fails with the database's text.
[[nodiscard]] Result<LineItem> read_line_item_row(const Stmt& st);

// The lines of one document, by position and then row id.
[[nodiscard]] Result<std::vector<LineItem>> read_lines(Db& db, LineTable t, Id doc_id);
// Every line of the table in owner order, then by position and row id: the lines of many
// documents in one read rather than one query each (read_line_item_row maps each row).
[[nodiscard]] Result<Stmt> all_lines_by_owner(Db& db, LineTable t);

// Stores `lines` as the document's lines, position i as sort_order i, and gives each line of
// the record its new row id. With `replace` the document's old lines are deleted first.
// Runs its statements in one transaction (a savepoint inside the caller's); on failure the
// table is as it was, but the ids already written into `lines` are the caller's to put back.
[[nodiscard]] Result<void> write_lines(Db& db, LineTable t, Id doc_id, std::vector<LineItem>& lines, bool replace);

// Clears the product of every line whose product no longer exists, as the database's own
// ON DELETE SET NULL does for stored lines: such a line is kept as text and moves no stock.
[[nodiscard]] Result<void> drop_missing_products(Db& db, std::vector<LineItem>& lines);

[[nodiscard]] Result<std::vector<LineItem>> get_invoice_items(Db& db, Id invoice_id);
[[nodiscard]] Result<std::vector<LineItem>> get_purchase_items(Db& db, Id purchase_id);

}  // namespace qv
