/*
 * Manages warehouses ("godowns") and their default flag. ensure_default_warehouse runs lazily from
 * list_warehouses and default_warehouse_id: the first read on an empty table creates "Main",
 * seeded from the products' totals. save_warehouse moves the default flag to the warehouse it
 * saves as default. delete_warehouse refuses the only warehouse, the default one and one still
 * holding stock, then recomputes totals. meant_godown resolves an unset id against a warehouse
 * list already loaded, without the database.
 */
#include "db/warehouses.h"

#include <algorithm>

#include "platform/text.h"

namespace qv {

// Two separate repairs run here. An empty table gets "Main", holding each non-service product's
// stock_qty so the sum over warehouses matches the totals. A table with no flagged warehouse has
// its lowest id flagged.
Result<void> ensure_default_warehouse(Db& db) {
  QV_TRY(count, db.query_int("SELECT COUNT(*) FROM warehouses"));
  if (count == 0) {
    QV_CHECK(db.execute("INSERT INTO warehouses (name, is_default, notes) VALUES ('Main', 1, 'Default godown')"));
    int64_t id = db.last_insert_rowid();
    // INSERT OR IGNORE leaves any existing row for the same warehouse and product untouched.
    QV_CHECK(db.execute(
        "INSERT OR IGNORE INTO warehouse_stock (warehouse_id, product_id, qty) "
        "SELECT ?1, id, COALESCE(stock_qty, 0) FROM products WHERE COALESCE(item_type,'goods') != 'service'",
        id));
  }
  QV_TRY(flagged, db.query_int("SELECT COUNT(*) FROM warehouses WHERE is_default = 1"));
  if (flagged == 0) {
    QV_CHECK(db.execute("UPDATE warehouses SET is_default = 1 WHERE id = (SELECT MIN(id) FROM warehouses)"));
  }
  return {};
}

Result<std::vector<Warehouse>> list_warehouses(Db& db) {
  QV_CHECK(ensure_default_warehouse(db));
  // The default warehouse comes first, then the rest by name, ignoring ASCII case.
  QV_TRY(st, db.prepare("SELECT id, name, is_default, notes FROM warehouses ORDER BY is_default DESC, name COLLATE NOCASE"));
  return st.collect<Warehouse>([](Stmt& row) -> Result<Warehouse> {
    RowReader r(row);
    Warehouse w;
    w.id = r.i64();
    w.name = r.text();
    w.is_default = r.flag();
    w.notes = r.text();
    if (r.error()) return fail(*r.error());
    return w;
  });
}

Result<int64_t> default_warehouse_id(Db& db) {
  QV_CHECK(ensure_default_warehouse(db));
  // If several warehouses are flagged, the lowest id wins; a failed read falls back to the lowest
  // id overall.
  auto flagged = db.query_int("SELECT id FROM warehouses WHERE is_default = 1 ORDER BY id LIMIT 1");
  if (flagged) return *flagged;
  return db.query_int("SELECT MIN(id) FROM warehouses");
}

Result<int64_t> save_warehouse(Db& db, const Warehouse& w) {
  // The trimmed name is what gets stored, so "  Store " is saved as "Store".
  std::string name = trim(w.name);
  if (name.empty()) return fail("Warehouse name is required.");
  QV_TRY(txn, Txn::begin(db));
  int64_t id = w.id;
  if (id != 0) {
    QV_TRY(changed, db.execute("UPDATE warehouses SET name=?1, is_default=?2, notes=?3 WHERE id=?4", name,
                               w.is_default, w.notes, id));
    if (changed == 0) return fail("Warehouse no longer exists.");
  } else {
    QV_CHECK(db.execute("INSERT INTO warehouses (name, is_default, notes) VALUES (?1,?2,?3)", name, w.is_default,
                        w.notes));
    id = db.last_insert_rowid();
  }
  // The other warehouses are cleared first, then this one is set. Saving with is_default false
  // clears nothing, so if the current default is saved unflagged, none is flagged until
  // ensure_default_warehouse flags the lowest id.
  if (w.is_default) {
    QV_CHECK(db.execute("UPDATE warehouses SET is_default = 0 WHERE id != ?1", id));
    QV_CHECK(db.execute("UPDATE warehouses SET is_default = 1 WHERE id = ?1", id));
  }
  QV_CHECK(txn.commit());
  return id;
}

Result<void> delete_warehouse(Db& db, int64_t id) {
  QV_TRY(txn, Txn::begin(db));
  bool is_default = false;
  // A missing id is not an error here: with two or more warehouses the steps below find no rows,
  // and the delete commits having removed nothing.
  auto flag = db.query_int("SELECT is_default FROM warehouses WHERE id = ?1", id);
  if (flag) {
    is_default = *flag != 0;
  } else if (flag.error() != kNoRows) {
    return fail(flag.error());
  }
  auto count = db.query_int("SELECT COUNT(*) FROM warehouses");
  // A failed count read gets the same refusal as a single warehouse.
  if (!count || *count < 2) return fail("Cannot delete the only warehouse.");
  if (is_default) return fail("Set another warehouse as default before deleting.");
  // ABS keeps +5 and -5 from cancelling out. Rows of 0.0004 and -0.0004 total 0.0008, which is
  // under 0.001 and allowed.
  QV_TRY(held, db.query_real("SELECT COALESCE(SUM(ABS(qty)),0) FROM warehouse_stock WHERE warehouse_id = ?1", id));
  if (held > 0.001) return fail("Transfer or clear stock before deleting this warehouse.");

  // The near-zero rows go with the warehouse; the totals of their products are summed anew.
  std::vector<int64_t> touched;
  // The product ids are collected before the rows are deleted, because their totals must be
  // recomputed afterwards.
  QV_TRY(held_rows, db.prepare("SELECT product_id FROM warehouse_stock WHERE warehouse_id = ?1", id));
  QV_CHECK(held_rows.each([&](Stmt& row) -> Result<void> {
    QV_TRY(pid, row.col_int(0));
    touched.push_back(pid);
    return {};
  }));
  QV_CHECK(db.execute("DELETE FROM warehouse_stock WHERE warehouse_id = ?1", id));
  QV_CHECK(db.execute("DELETE FROM warehouses WHERE id = ?1", id));
  // Each affected total is set back to the sum over the remaining warehouses, so stock_qty still
  // matches warehouse_stock.
  for (int64_t pid : touched) {
    QV_CHECK(db.execute(
        "UPDATE products SET stock_qty = (SELECT COALESCE(SUM(qty), 0) FROM warehouse_stock WHERE product_id = ?1) "
        "WHERE id = ?1",
        pid));
  }
  return txn.commit();
}

// A positive id is kept. Otherwise the flagged warehouse is used, then the first in the list; an
// empty list returns the id unchanged.
std::int64_t meant_godown(std::int64_t warehouse_id, const std::vector<Warehouse>& warehouses) {
  if (warehouse_id > 0 || warehouses.empty()) return warehouse_id;
  auto flagged = std::find_if(warehouses.begin(), warehouses.end(), [](const Warehouse& w) { return w.is_default; });
  return flagged != warehouses.end() ? flagged->id : warehouses.front().id;
}

// The same resolution as meant_godown, written back into the caller's variable.
void give_default_godown(std::int64_t& warehouse_id, const std::vector<Warehouse>& warehouses) {
  warehouse_id = meant_godown(warehouse_id, warehouses);
}

}  // namespace qv
