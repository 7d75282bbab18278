/*
 * Stores stock counts (adjustments) as a header in stock_adjustments with lines in
 * stock_adjustment_items, kept in sort_order. save_adjustment writes a Draft, refreshing each
 * line's book quantity through read_warehouse_qty and replacing all its lines. post_adjustment
 * then, in one transaction, moves each line's counted-minus-book difference through add_stock,
 * rewrites the lines with the book quantities it found, and sets the status to Posted. Save and
 * delete both refuse Posted counts. Lines are deleted and reinserted on every save and post, so
 * their ids change each time.
 */
#include "db/stock_counts.h"

#include <cmath>
#include <string>

#include "db/number_checks.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "platform/dates.h"

namespace qv {
namespace {

constexpr double kStockTolerance = 0.0001;
constexpr const char* kPostedCannotBeEdited = "Posted adjustments cannot be edited. Create a new one.";

// Ends with a space so callers can append a WHERE or ORDER BY. The LEFT JOIN keeps a count whose
// warehouse is gone, with an empty name.
constexpr const char* kSelect =
    "SELECT a.id, a.adj_date, a.warehouse_id, COALESCE(w.name,''), a.notes, a.status "
    "FROM stock_adjustments a LEFT JOIN warehouses w ON w.id = a.warehouse_id ";

// Column order must match kSelect. The date is parsed only after the error check, and text that
// does not parse becomes today.
Result<StockAdjustment> read_adjustment_row(const Stmt& st) {
  RowReader r(st);
  StockAdjustment a;
  a.id = r.i64();
  std::string date = r.text();
  a.warehouse_id = r.i64();
  a.warehouse_name = r.text();
  a.notes = r.text();
  a.status = r.text();
  if (r.error()) return fail(*r.error());
  a.adj_date = parse_ymd_or(date, today());
  return a;
}

// Ordering by sort_order, then id, returns lines in the order insert_lines wrote them.
Result<std::vector<StockAdjustmentLine>> read_lines(Db& db, int64_t id) {
  QV_TRY(st, db.prepare("SELECT id, product_id, description, unit, book_qty, counted_qty "
                        "FROM stock_adjustment_items WHERE adjustment_id = ?1 ORDER BY sort_order, id",
                        id));
  std::vector<StockAdjustmentLine> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    StockAdjustmentLine l;
    l.id = r.i64();
    l.product_id = r.i64();
    l.description = r.text();
    l.unit = r.text();
    l.book_qty = r.real();
    l.counted_qty = r.real();
    if (r.error()) return fail(*r.error());
    out.push_back(std::move(l));
    return {};
  }));
  return out;
}

// Writes the lines in order with their positions and hands back their new ids.
Result<void> insert_lines(Db& db, int64_t adjustment_id, std::vector<StockAdjustmentLine>& lines) {
  // Positions start at 0 on each call, because every caller first deletes the old lines.
  int64_t position = 0;
  for (auto& l : lines) {
    QV_CHECK(db.execute("INSERT INTO stock_adjustment_items (adjustment_id, product_id, description, unit, "
                        "book_qty, counted_qty, sort_order) VALUES (?1,?2,?3,?4,?5,?6,?7)",
                        adjustment_id, l.product_id, l.description, l.unit, l.book_qty, l.counted_qty, position++));
    // The new id is written back into the caller's vector in place.
    l.id = db.last_insert_rowid();
  }
  return {};
}

Result<bool> product_exists(Db& db, int64_t product_id) {
  QV_TRY(n, db.query_int("SELECT COUNT(*) FROM products WHERE id = ?1", product_id));
  return n > 0;
}

}  // namespace

Result<std::vector<StockAdjustment>> list_adjustments(Db& db) {
  QV_TRY(st, db.prepare(std::string(kSelect) + "ORDER BY a.adj_date DESC, a.id DESC"));
  std::vector<StockAdjustment> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(a, read_adjustment_row(row));
    out.push_back(std::move(a));
    return {};
  }));
  return out;
}

Result<StockAdjustment> get_adjustment(Db& db, int64_t id) {
  QV_TRY(st, db.query_row(std::string(kSelect) + "WHERE a.id = ?1", id));
  QV_TRY(a, read_adjustment_row(st));
  QV_TRY(lines, read_lines(db, id));
  a.lines = std::move(lines);
  return a;
}

Result<int64_t> save_adjustment(Db& db, StockAdjustment& adj) {
  // Refuses a record already marked Posted; the guarded UPDATE below catches a count that was
  // posted in the database after the form loaded.
  if (adj.status == kAdjustmentPosted && adj.id != 0) return fail(kPostedCannotBeEdited);
  for (std::size_t i = 0; i < adj.lines.size(); ++i)
    QV_CHECK(check_number("Counted quantity on line " + std::to_string(i + 1), adj.lines[i].counted_qty));
  // The default warehouse is written into adj itself, before the copy, so it stays filled in even
  // when a later step fails.
  if (adj.warehouse_id < 1) {
    QV_TRY(fallback, default_warehouse_id(db));
    adj.warehouse_id = fallback;
  }
  if (adj.lines.empty()) return fail("Add at least one product line.");

  // Work on a copy so that a failure hands the caller's record back unchanged.
  StockAdjustment saved = adj;
  QV_TRY(txn, Txn::begin(db));
  for (auto& l : saved.lines) {
    // Lines without a product keep whatever book_qty they came with.
    if (l.product_id <= 0) continue;
    QV_TRY(book, read_warehouse_qty(db, saved.warehouse_id, l.product_id));
    l.book_qty = book;
  }
  const std::string date = ymd(saved.adj_date);
  if (saved.id != 0) {
    // The status='Draft' guard turns the update into a no-op for a Posted row; the COUNT below
    // then tells a deleted count apart from a posted one.
    QV_TRY(changed, db.execute("UPDATE stock_adjustments SET adj_date=?1, warehouse_id=?2, notes=?3, status='Draft' "
                               "WHERE id=?4 AND status='Draft'",
                               date, saved.warehouse_id, saved.notes, saved.id));
    // A form opened before the count was posted (or deleted) must not rewrite its lines.
    if (changed == 0) {
      QV_TRY(still_there, db.query_int("SELECT COUNT(*) FROM stock_adjustments WHERE id = ?1", saved.id));
      if (still_there == 0) return fail("Adjustment no longer exists.");
      return fail(kPostedCannotBeEdited);
    }
    // The old lines are removed so insert_lines can write the whole set fresh, with new ids and
    // positions.
    QV_CHECK(db.execute("DELETE FROM stock_adjustment_items WHERE adjustment_id = ?1", saved.id));
  } else {
    QV_CHECK(db.execute("INSERT INTO stock_adjustments (adj_date, warehouse_id, notes, status) "
                        "VALUES (?1,?2,?3,'Draft')",
                        date, saved.warehouse_id, saved.notes));
    saved.id = db.last_insert_rowid();
  }
  saved.status = kAdjustmentDraft;
  QV_CHECK(insert_lines(db, saved.id, saved.lines));
  QV_CHECK(txn.commit());
  // The caller's record is replaced only after the commit succeeds.
  adj = std::move(saved);
  return adj.id;
}

Result<void> post_adjustment(Db& db, int64_t id) {
  QV_TRY(txn, Txn::begin(db));
  // An unknown id fails here with the no-rows error from get_adjustment.
  QV_TRY(adj, get_adjustment(db, id));
  if (adj.status == kAdjustmentPosted) return fail("Already posted.");
  if (adj.warehouse_id < 1) return fail("Select a warehouse.");
  for (auto& l : adj.lines) {
    if (l.product_id <= 0) continue;
    // A product deleted since the count was saved has no stock left to correct.
    QV_TRY(exists, product_exists(db, l.product_id));
    if (!exists) continue;
    // The book is read again per line, so two lines of one product each see the other's effect.
    QV_TRY(book, read_warehouse_qty(db, adj.warehouse_id, l.product_id));
    l.book_qty = book;
    double difference = l.counted_qty - book;
    // A difference within 0.0001 moves nothing, but the freshly read book quantity is still
    // stored.
    if (std::abs(difference) > kStockTolerance) QV_CHECK(add_stock(db, adj.warehouse_id, l.product_id, difference));
  }
  // Lines of deleted products are written back with the book quantity they were saved with.
  QV_CHECK(db.execute("DELETE FROM stock_adjustment_items WHERE adjustment_id = ?1", id));
  QV_CHECK(insert_lines(db, id, adj.lines));
  QV_CHECK(db.execute("UPDATE stock_adjustments SET status='Posted' WHERE id=?1", id));
  return txn.commit();
}

Result<void> delete_adjustment(Db& db, int64_t id) {
  QV_TRY(txn, Txn::begin(db));
  std::string status;
  {
    // A missing id fails here, so deleting an unknown count returns the no-rows error.
    QV_TRY(st, db.query_row("SELECT status FROM stock_adjustments WHERE id=?1", id));
    QV_TRY(text, st.col_text(0));
    status = std::move(text);
  }
  if (status == kAdjustmentPosted) return fail("Cannot delete a posted adjustment.");
  QV_CHECK(db.execute("DELETE FROM stock_adjustment_items WHERE adjustment_id=?1", id));
  QV_CHECK(db.execute("DELETE FROM stock_adjustments WHERE id=?1", id));
  return txn.commit();
}

}  // namespace qv
