/*
 * Tests the warehouse store and meant_godown. The list puts the default first, then trims names
 * and sorts them ignoring case. The default flag can move, and a lost flag is repaired. Delete
 * refuses in a set order and recomputes product totals. A failed save or a failed read changes
 * nothing, and seeding creates a default warehouse holding the stockable totals. The fixture's
 * database starts with one default warehouse named Main.
 */
#include "db/warehouses.h"

#include <gtest/gtest.h>

#include "db_fixture.h"

namespace qv {
namespace {

class WarehousesTest : public test::DbTest {
 protected:
  // Returns 0 after recording a failed save, so the test goes on and fails at its later checks.
  int64_t add(const std::string& name, bool is_default = false) {
    auto id = save_warehouse(db, Warehouse{0, name, is_default, ""});
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Marks the default with "*" so a single vector shows both the order and the flag.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    auto list = list_warehouses(db);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& w : *list) out.push_back(w.name + (w.is_default ? "*" : ""));
    }
    return out;
  }
};

TEST_F(WarehousesTest, ListsDefaultFirstThenByNameIgnoringCase) {
  add("beta");
  add("Alpha");
  add("  Gamma  ");
  // "  Gamma  " is listed as Gamma, so names are trimmed when saved.
  EXPECT_EQ(names(), (std::vector<std::string>{"Main*", "Alpha", "beta", "Gamma"}));
  EXPECT_EQ(save_warehouse(db, Warehouse{0, " \t ", false, ""}).error(), "Warehouse name is required.");
  EXPECT_FALSE(save_warehouse(db, Warehouse{0, "Alpha", false, ""}));  // unique name
}

TEST_F(WarehousesTest, DefaultMovesAndIsRepairedWhenLost) {
  int64_t main_id = *default_warehouse_id(db);
  int64_t b = add("B", true);
  EXPECT_EQ(*default_warehouse_id(db), b);
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouses WHERE is_default = 1"), 1);

  ASSERT_TRUE(save_warehouse(db, Warehouse{b, "B", false, ""}));  // clears the only flag
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouses WHERE is_default = 1"), 0);
  // No row is flagged, yet the list shows Main as default and default_warehouse_id returns it.
  EXPECT_EQ(names().front(), "Main*");
  EXPECT_EQ(*default_warehouse_id(db), main_id);

  ASSERT_TRUE(db.execute("UPDATE warehouses SET is_default = 1"));  // two flagged, as an edited file may hold
  // With both warehouses flagged, Main is still the one chosen, so the newer B does not win the
  // tie.
  EXPECT_EQ(*default_warehouse_id(db), main_id);
  EXPECT_EQ(save_warehouse(db, Warehouse{999, "Ghost", false, ""}).error(), "Warehouse no longer exists.");
}

TEST_F(WarehousesTest, DeleteRefusalsInOrder) {
  int64_t main_id = *default_warehouse_id(db);
  // The refusals come in order: the only warehouse, then the default warehouse, then one that
  // still holds stock.
  EXPECT_EQ(delete_warehouse(db, main_id).error(), "Cannot delete the only warehouse.");
  int64_t b = add("B");
  EXPECT_EQ(delete_warehouse(db, main_id).error(), "Set another warehouse as default before deleting.");

  ASSERT_TRUE(db.exec_batch("INSERT INTO products (id, name, stock_qty) VALUES (1, 'p', 5), (2, 'q', -5);"));
  // Stock of 5 and -5 both block the delete, so held stock is judged by its size, not its sign.
  ASSERT_TRUE(db.execute("INSERT INTO warehouse_stock VALUES (?1, 1, 5), (?1, 2, -5)", b));
  EXPECT_EQ(delete_warehouse(db, b).error(), "Transfer or clear stock before deleting this warehouse.");

  // Remainders of 0.0004 and -0.0005 count as cleared, and the delete goes ahead.
  ASSERT_TRUE(db.execute("UPDATE warehouse_stock SET qty = CASE product_id WHEN 1 THEN 0.0004 ELSE -0.0005 END"));
  ASSERT_TRUE(delete_warehouse(db, b));
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock"), 0);
  // The totals follow the rows that went with the warehouse.
  EXPECT_EQ(column("SELECT stock_qty FROM products ORDER BY id"), (std::vector<std::string>{"0.0", "0.0"}));

  add("C");
  // With C added there are again two warehouses, and deleting an unknown id removes neither.
  EXPECT_TRUE(delete_warehouse(db, 12345));  // no such warehouse: nothing to do
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouses"), 2);
}

TEST_F(WarehousesTest, AWarehouseNamedByAStockCountIsKeptWhole) {
  int64_t b = add("B");
  ASSERT_TRUE(db.exec_batch("INSERT INTO products (id, name, stock_qty) VALUES (1, 'p', 0.0002);"));
  ASSERT_TRUE(db.execute("INSERT INTO warehouse_stock VALUES (?1, 1, 0.0002)", b));
  // A stock adjustment that names B blocks the delete even though its 0.0002 would count as
  // cleared, and its stock rows survive.
  ASSERT_TRUE(db.execute("INSERT INTO stock_adjustments (adj_date, warehouse_id) VALUES ('2026-01-01', ?1)", b));
  auto before = rows("warehouse_stock");
  EXPECT_FALSE(delete_warehouse(db, b));
  EXPECT_EQ(rows("warehouse_stock"), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouses"), 2);
}

TEST_F(WarehousesTest, AFailedSaveLeavesTheTableAsItWas) {
  int64_t b = add("B");
  auto before = rows("warehouses");
  // Only the update that flags B as default fails, and every row of the table must read as it did
  // before the save.
  abort_on("UPDATE ON warehouses", "NEW.is_default = 1 AND NEW.id = " + std::to_string(b));
  auto r = save_warehouse(db, Warehouse{b, "B2", true, "moved"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "forced failure");
  EXPECT_EQ(rows("warehouses"), before);
}

TEST_F(WarehousesTest, FailedReadsStopTheDeleteBeforeAnyWrite) {
  int64_t b = add("B");
  // With the stock table renamed, the stock check's read fails. The delete reports SQLite's "no
  // such table" error, and B remains.
  ASSERT_TRUE(db.exec_batch("ALTER TABLE warehouse_stock RENAME TO warehouse_stock_gone;"));
  auto r = delete_warehouse(db, b);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("no such table"), std::string::npos) << r.error();
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouses"), 2);
}

TEST_F(WarehousesTest, SeedCopiesStockableTotalsOnly) {
  ASSERT_TRUE(db.exec_batch(
      "DELETE FROM warehouse_stock; DELETE FROM warehouses;"
      "INSERT INTO products (id, name, item_type, stock_qty) VALUES (1, 'g', 'goods', 4), (2, 'r', 'raw', 2.5),"
      " (3, 's', 'service', 9);"
      "UPDATE products SET item_type = NULL WHERE 0;"));
  // Seeding creates a single default Main and copies the goods and raw totals into it; the
  // service's 9 is not copied.
  ASSERT_TRUE(ensure_default_warehouse(db));
  EXPECT_EQ(names(), std::vector<std::string>{"Main*"});
  EXPECT_EQ(column("SELECT product_id || '=' || qty FROM warehouse_stock ORDER BY product_id"),
            (std::vector<std::string>{"1=4.0", "2=2.5"}));
  // A failed count must not seed a second "Main".
  ASSERT_TRUE(db.exec_batch("ALTER TABLE warehouses RENAME TO w_gone;"));
  EXPECT_FALSE(ensure_default_warehouse(db));
}

// The godown a form's id stands for: its own when it names one, else the list's flagged one
// wherever it stands, else its first; with no list nothing can be meant but the id itself.
TEST(MeantGodown, AnIdBelowOneStandsForTheListsDefault) {
  const std::vector<Warehouse> flagged_second = {{4, "Annex", false, ""}, {7, "Main", true, ""}};
  const std::vector<Warehouse> none_flagged = {{4, "Annex", false, ""}, {7, "Main", false, ""}};
  struct Case {
    int64_t id;
    const std::vector<Warehouse>* list;
    int64_t meant;
  };
  const std::vector<Warehouse> none;
  // Ids 4 and 9 stand as given, whether or not the list holds them. 0 and -1 take the flagged 7
  // although it is second. With none flagged, 0 takes the first entry, 4. With an empty list ids
  // pass through, so 0 stays 0.
  const Case cases[] = {
      {4, &flagged_second, 4}, {9, &flagged_second, 9}, {0, &flagged_second, 7}, {-1, &flagged_second, 7},
      {0, &none_flagged, 4},   {0, &none, 0},           {5, &none, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meant_godown(c.id, *c.list), c.meant) << c.id << " in a list of " << c.list->size();
  }
}

}  // namespace
}  // namespace qv
