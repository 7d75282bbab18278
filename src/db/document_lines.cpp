/*
 * Reads and writes the line rows of every document kind through one column list. line_table_names
 * maps a LineTable to its table and owner column, with_owner puts that column into the shared SQL,
 * and read_line_item_row maps each selected row. Reads follow sort_order. write_lines stores a
 * record's lines with their positions inside a transaction, and drop_missing_products clears links
 * to products that no longer exist.
 */
#include "db/document_lines.h"

#include <string>

namespace qv {
namespace {

// Fifteen columns in the order read_line_item_row reads them; %owner% becomes the kind's owner
// column.
constexpr const char* kLineColumns =
    "id, %owner%, product_id, description, hsn_sac, quantity, unit, unit_price, gst_rate, "
    "COALESCE(discount_percent,0), taxable_amount, cgst, sgst, igst, line_total";

// The statements are composed from the fixed names of LineTableNames only, never from input.
std::string with_owner(std::string sql, const char* owner) {
  // Every occurrence is replaced: with "invoice_id", "WHERE %owner% = ?1" becomes "WHERE
  // invoice_id = ?1".
  const std::string key = "%owner%";
  for (auto at = sql.find(key); at != std::string::npos; at = sql.find(key, at)) sql.replace(at, key.size(), owner);
  return sql;
}

}  // namespace

// Only PurchaseOrder and Note lines do not get doc_id written back by write_lines.
LineTableNames line_table_names(LineTable t) {
  switch (t) {
    case LineTable::Invoice: return {"invoice_items", "invoice_id", true};
    case LineTable::Purchase: return {"purchase_items", "purchase_id", true};
    case LineTable::PurchaseOrder: return {"po_items", "po_id", false};
    case LineTable::Note: return {"note_items", "note_id", false};
    case LineTable::Quotation: return {"quotation_items", "quote_id", true};
    case LineTable::Challan: return {"challan_items", "challan_id", true};
    case LineTable::Recurring: return {"recurring_items", "recurring_id", true};
  }
  // A value outside the enum falls back to the invoice names.
  return {"invoice_items", "invoice_id", true};
}

// The read order must match kLineColumns; one error check covers all fifteen reads.
Result<LineItem> read_line_item_row(const Stmt& st) {
  RowReader r(st);
  LineItem l;
  l.id = r.i64();
  l.doc_id = r.i64();
  l.product_id = r.opt_i64();
  l.description = r.text();
  l.hsn_sac = r.text();
  l.quantity = r.real();
  l.unit = r.text();
  l.unit_price = r.real();
  l.gst_rate = r.real();
  l.discount_percent = r.real();
  l.taxable_amount = r.real();
  l.cgst = r.real();
  l.sgst = r.real();
  l.igst = r.real();
  l.line_total = r.real();
  if (r.error()) return fail(*r.error());
  return l;
}

Result<std::vector<LineItem>> read_lines(Db& db, LineTable t, Id doc_id) {
  const LineTableNames n = line_table_names(t);
  // Lines that share a position are ordered by row id.
  const std::string sql = with_owner(std::string("SELECT ") + kLineColumns + " FROM " + n.table +
                                         " WHERE %owner% = ?1 ORDER BY sort_order, id",
                                     n.owner_column);
  QV_TRY(st, db.prepare(sql, doc_id));
  std::vector<LineItem> lines;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(line, read_line_item_row(row));
    lines.push_back(std::move(line));
    return {};
  }));
  return lines;
}

// The statement is returned unrun, so the caller steps it and groups the rows by owner id.
Result<Stmt> all_lines_by_owner(Db& db, LineTable t) {
  const LineTableNames n = line_table_names(t);
  return db.prepare(with_owner(std::string("SELECT ") + kLineColumns + " FROM " + n.table +
                                   " ORDER BY %owner%, sort_order, id",
                               n.owner_column));
}

Result<void> write_lines(Db& db, LineTable t, Id doc_id, std::vector<LineItem>& lines, bool replace) {
  const LineTableNames n = line_table_names(t);
  QV_TRY(txn, Txn::begin(db));
  // The old lines are deleted inside the same transaction, so a failed insert leaves them in
  // place.
  if (replace) {
    QV_CHECK(db.execute(with_owner(std::string("DELETE FROM ") + n.table + " WHERE %owner% = ?1", n.owner_column),
                        doc_id));
  }
  if (!lines.empty()) {
    // One prepared insert, rebound for every line.
    QV_TRY(st, db.prepare(with_owner(std::string("INSERT INTO ") + n.table +
                                         " (%owner%, product_id, description, hsn_sac, quantity, unit, unit_price, "
                                         "gst_rate, discount_percent, taxable_amount, cgst, sgst, igst, line_total, "
                                         "sort_order) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)",
                                     n.owner_column)));
    // Positions follow vector order from 0: three lines get sort_order 0, 1 and 2.
    int64_t position = 0;
    for (auto& l : lines) {
      // Reset so the one prepared insert can be rebound and run again.
      sqlite3_reset(st.raw());
      QV_CHECK(st.bind_all(doc_id, l.product_id, l.description, l.hsn_sac, l.quantity, l.unit, l.unit_price,
                           l.gst_rate, l.discount_percent, l.taxable_amount, l.cgst, l.sgst, l.igst, l.line_total,
                           position));
      QV_CHECK(st.run());
      l.id = db.last_insert_rowid();
      if (n.sets_doc_id) l.doc_id = doc_id;
      ++position;
    }
  }
  // With no lines and `replace`, this commits the delete alone.
  return txn.commit();
}

Result<void> drop_missing_products(Db& db, std::vector<LineItem>& lines) {
  // Prepared lazily, so lines without products never prepare a query.
  std::optional<Stmt> exists;
  for (auto& l : lines) {
    if (!l.product_id) continue;
    if (!exists) {
      QV_TRY(st, db.prepare("SELECT EXISTS(SELECT 1 FROM products WHERE id = ?1)"));
      exists = std::move(st);
    }
    sqlite3_reset(exists->raw());
    QV_CHECK(exists->bind(1, *l.product_id));
    QV_TRY(row, exists->step());
    // SELECT EXISTS yields one row, so getting none is reported with the database's error text.
    if (!row) return fail(db_error_text(db));
    QV_TRY(found, exists->col_int(0));
    // The line keeps its text but loses its product link.
    if (found == 0) l.product_id.reset();
  }
  return {};
}

Result<std::vector<LineItem>> get_invoice_items(Db& db, Id invoice_id) {
  return read_lines(db, LineTable::Invoice, invoice_id);
}

Result<std::vector<LineItem>> get_purchase_items(Db& db, Id purchase_id) {
  return read_lines(db, LineTable::Purchase, purchase_id);
}

}  // namespace qv
