/*
 * Keeps stock per warehouse and product in warehouse_stock, plus each product's stock_qty total,
 * with add_stock as the single writer: it adds a signed quantity to one row and then sets the
 * total to the new sum over all warehouses. apply_line_stock, transfer_stock and set_stock_total
 * each begin their own transaction and make every change through add_stock. read_warehouse_qty and
 * warehouse_qty read a missing row as 0. warehouse_stock_list lists every non-service product for
 * one warehouse, including those with no row.
 */
#include "db/stock.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "db/number_checks.h"
#include "db/warehouses.h"

namespace qv {
namespace {

// A transfer may overdraw its source by this much (rounding of typed quantities).
constexpr double kStockTolerance = 0.0001;

// The product's stored kind text; none when the product no longer exists.
Result<std::optional<std::string>> product_kind(Db& db, int64_t product_id) {
  // COALESCE makes a null item_type read as "goods", so only a stored "service" is treated as a
  // service; kNoRows becomes an empty optional rather than an error.
  auto st = db.query_row("SELECT COALESCE(item_type,'goods') FROM products WHERE id = ?1", product_id);
  if (!st) {
    if (st.error() == kNoRows) return std::optional<std::string>{};
    return fail(st.error());
  }
  QV_TRY(kind, st->col_text(0));
  return std::optional<std::string>{std::move(kind)};
}

// Callers pass COUNT(*) queries, so any count above zero means the row is there.
Result<bool> row_exists(Db& db, const char* sql, int64_t id) {
  QV_TRY(n, db.query_int(sql, id));
  return n > 0;
}

// Three decimals: an available quantity of 2.5 gives "Insufficient stock in source (available
// 2.500)."
std::string insufficient_text(double available) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", available);
  return std::string("Insufficient stock in source (available ") + buf + ").";
}

}  // namespace

// COALESCE gives 0 rather than a null sum when the product has no warehouse rows.
Result<double> stock_over_warehouses(Db& db, int64_t product_id) {
  return db.query_real("SELECT COALESCE(SUM(qty),0) FROM warehouse_stock WHERE product_id = ?1", product_id);
}

Result<void> add_stock(Db& db, int64_t warehouse_id, int64_t product_id, double qty) {
  QV_CHECK(check_number("Quantity", qty));
  QV_TRY(txn, Txn::begin(db));
  // The first movement creates the row holding exactly qty, which may be negative; later movements
  // add to it.
  QV_CHECK(db.execute("INSERT INTO warehouse_stock (warehouse_id, product_id, qty) VALUES (?1,?2,?3) "
                      "ON CONFLICT(warehouse_id, product_id) DO UPDATE SET qty = qty + excluded.qty",
                      warehouse_id, product_id, qty));
  // The total is recomputed from all warehouses rather than incremented, so it equals the sum even
  // if it had drifted.
  QV_TRY(total, stock_over_warehouses(db, product_id));
  QV_CHECK(db.execute("UPDATE products SET stock_qty = ?1 WHERE id = ?2", total, product_id));
  return txn.commit();
}

Result<void> apply_line_stock(Db& db, std::span<const LineItem> lines, double factor, int64_t warehouse_id) {
  QV_TRY(txn, Txn::begin(db));
  // A warehouse id below 1 is resolved once, before the loop, so every line moves into the same
  // warehouse.
  if (warehouse_id < 1) {
    QV_TRY(fallback, default_warehouse_id(db));
    warehouse_id = fallback;
  }
  for (const LineItem& line : lines) {
    if (!line.product_id) continue;
    QV_TRY(kind, product_kind(db, *line.product_id));
    // A deleted product took its stock rows with it: nothing is left to move.
    if (!kind || *kind == "service") continue;
    // The factor sets the direction: a quantity of 3 with factor -1 moves -3.
    QV_CHECK(add_stock(db, warehouse_id, *line.product_id, line.quantity * factor));
  }
  return txn.commit();
}

Result<void> transfer_stock(Db& db, int64_t product_id, int64_t from_warehouse, int64_t to_warehouse,
                            double qty) {
  // These checks need no database, so they come before the transaction; !(qty > 0) also rejects
  // NaN.
  if (from_warehouse == to_warehouse) return fail("Source and destination must differ.");
  if (!(qty > 0)) return fail("Quantity must be positive.");
  QV_CHECK(check_number("Quantity", qty));
  QV_TRY(txn, Txn::begin(db));
  // A missing end would otherwise fail at the foreign key only after the source was drawn down.
  QV_TRY(has_from, row_exists(db, "SELECT COUNT(*) FROM warehouses WHERE id = ?1", from_warehouse));
  if (!has_from) return fail("Source warehouse no longer exists.");
  QV_TRY(has_to, row_exists(db, "SELECT COUNT(*) FROM warehouses WHERE id = ?1", to_warehouse));
  if (!has_to) return fail("Destination warehouse no longer exists.");
  QV_TRY(has_product, row_exists(db, "SELECT COUNT(*) FROM products WHERE id = ?1", product_id));
  if (!has_product) return fail("Product no longer exists.");
  QV_TRY(available, read_warehouse_qty(db, from_warehouse, product_id));
  // With 5 available, 5.00005 is allowed and 5.001 is refused.
  if (qty > available + kStockTolerance) return fail(insufficient_text(available));
  // The source is drawn down first; both calls run inside this transaction, so a failure in the
  // second leaves nothing moved.
  QV_CHECK(add_stock(db, from_warehouse, product_id, -qty));
  QV_CHECK(add_stock(db, to_warehouse, product_id, qty));
  return txn.commit();
}

Result<void> set_stock_total(Db& db, int64_t product_id, double wanted) {
  QV_CHECK(check_number("Stock quantity", wanted));
  QV_TRY(txn, Txn::begin(db));
  QV_TRY(kind, product_kind(db, product_id));
  if (!kind) return fail("Product no longer exists.");
  if (*kind == "service") return txn.commit();
  double stored = 0;
  {
    // A total that is not a number reads as 0, as the product reader shows it.
    QV_TRY(st, db.query_row("SELECT stock_qty FROM products WHERE id = ?1", product_id));
    // col_real's error or empty value is turned into 0 by value_or.
    stored = st.col_real(0).value_or(0.0);
  }
  // The check compares against the stored total, but the move below uses the live sum. Example:
  // wanted 10, stored 8, sum 7 moves 3 into the default warehouse, so the total becomes 10.
  if (!(std::abs(wanted - stored) > kStockTolerance)) return txn.commit();
  QV_TRY(warehouse_id, default_warehouse_id(db));
  QV_TRY(sum, stock_over_warehouses(db, product_id));
  QV_CHECK(add_stock(db, warehouse_id, product_id, wanted - sum));
  return txn.commit();
}

Result<double> read_warehouse_qty(Db& db, int64_t warehouse_id, int64_t product_id) {
  auto v = db.query_real("SELECT COALESCE(qty,0) FROM warehouse_stock WHERE warehouse_id=?1 AND product_id=?2",
                         warehouse_id, product_id);
  // Only a missing row reads as 0; any other read error is returned unchanged.
  if (!v && v.error() == kNoRows) return 0.0;
  return v;
}

double warehouse_qty(Db& db, int64_t warehouse_id, int64_t product_id) {
  return read_warehouse_qty(db, warehouse_id, product_id).value_or(0.0);
}

Result<std::vector<StockRow>> warehouse_stock_list(Db& db, int64_t warehouse_id) {
  // The CROSS JOIN pairs the one warehouse with every product, and the LEFT JOIN supplies 0 where
  // no stock row exists. An unknown warehouse id matches no w row, so the list is empty.
  QV_TRY(st, db.prepare("SELECT p.id, p.name, COALESCE(p.item_type,'goods'), p.unit, COALESCE(ws.qty, 0), "
                        "COALESCE(c.name,''), w.id, w.name "
                        "FROM warehouses w CROSS JOIN products p "
                        "LEFT JOIN warehouse_stock ws ON ws.product_id = p.id AND ws.warehouse_id = w.id "
                        "LEFT JOIN categories c ON c.id = p.category_id "
                        "WHERE w.id = ?1 AND COALESCE(p.item_type,'goods') != 'service' "
                        "ORDER BY p.name COLLATE NOCASE",
                        warehouse_id));
  std::vector<StockRow> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    StockRow s;
    s.product_id = r.i64();
    s.product_name = r.text();
    s.item_type = r.text();
    s.unit = r.text();
    s.qty = r.real();
    s.category_name = r.text();
    s.warehouse_id = r.i64();
    s.warehouse_name = r.text();
    // RowReader keeps the first column error; a row with a failed read stops the whole list.
    if (r.error()) return fail(*r.error());
    out.push_back(std::move(s));
    return {};
  }));
  return out;
}

}  // namespace qv
