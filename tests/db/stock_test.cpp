/*
 * Exercises the stock store against a real database. add_stock records a signed movement for one
 * warehouse and product and rewrites the product's total as the sum over warehouses.
 * apply_line_stock moves document lines with a sign, transfer_stock moves stock between warehouses
 * after a fixed order of checks, and save_product sends any change of total through the default
 * warehouse. The fixture adds a second warehouse beside the default one. Most tests snapshot the
 * whole database before a forced failure (a trigger set by abort_on, or a read denied through the
 * authorizer) to show that nothing was written and no transaction was left open.
 */
#include "db/stock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "db/products.h"
#include "db/warehouses.h"
#include "store_checks.h"

namespace qv {
namespace {

class StockTest : public test::StoreTest {
 protected:
  // Each test gets the default warehouse's id and a second, non-default warehouse named "B", so
  // checks can tell which side a movement landed on.
  void SetUp() override {
    StoreTest::SetUp();
    main_wh = *default_warehouse_id(db);
    second_wh = *save_warehouse(db, Warehouse{0, "B", false, ""});
  }
  int64_t product(const std::string& name, const std::string& type = "goods") {
    auto r = db.execute("INSERT INTO products (name, item_type) VALUES (?1, ?2)", name, type);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  // Returns NaN, not 0, when the product has no row in that warehouse, so comparing the result
  // with any number fails instead of passing on a missing row.
  double qty(int64_t wh, int64_t pid) {
    auto v = db.query_real("SELECT qty FROM warehouse_stock WHERE warehouse_id = ?1 AND product_id = ?2", wh, pid);
    return v ? *v : std::nan("");
  }
  // Reads the stored column itself rather than summing rows, so tests can see whether a write kept
  // it equal to the warehouses' sum.
  double total(int64_t pid) { return *db.query_real("SELECT stock_qty FROM products WHERE id = ?1", pid); }
  static LineItem line(OptionalId pid, double quantity) {
    LineItem l;
    l.product_id = pid;
    l.quantity = quantity;
    return l;
  }

  int64_t main_wh = 0;
  int64_t second_wh = 0;
};

TEST_F(StockTest, MovementsAddUpAndTheTotalIsTheSumOverWarehouses) {
  int64_t p = product("Rice");
  // Because the total starts at 99, a total of 3 after +5 and -2 shows that it is rebuilt from the
  // rows, not incremented (which would give 102).
  ASSERT_TRUE(db.execute("UPDATE products SET stock_qty = 99 WHERE id = ?1", p));  // a stale total
  ASSERT_TRUE(add_stock(db, main_wh, p, 5));
  ASSERT_TRUE(add_stock(db, second_wh, p, -2));  // a first movement may be negative
  EXPECT_EQ(qty(main_wh, p), 5);
  EXPECT_EQ(qty(second_wh, p), -2);
  EXPECT_EQ(total(p), 3);
  ASSERT_TRUE(add_stock(db, main_wh, p, 1.5));
  EXPECT_EQ(qty(main_wh, p), 6.5);
  EXPECT_EQ(total(p), 4.5);
}

TEST_F(StockTest, AddStockIsAllOrNothing) {
  int64_t p = product("Rice");
  ASSERT_TRUE(add_stock(db, main_wh, p, 5));
  auto before = whole_database();

  // Failing at the final update of the total shows that the statements run earlier in the same
  // call are undone with it.
  abort_on("UPDATE OF stock_qty ON products");  // the last of its three statements
  EXPECT_EQ(add_stock(db, main_wh, p, 2).error(), "forced failure");
  stop_aborting();
  EXPECT_EQ(whole_database(), before);

  // A sum that cannot be read is reported, not written as a total of 0.
  deny_selects();
  EXPECT_FALSE(add_stock(db, main_wh, p, 2));
  allow_all();
  EXPECT_EQ(whole_database(), before);
  // The total still reads 5, so the denied sum produced an error instead of a written 0.
  EXPECT_EQ(total(p), 5);

  // Moving a product or into a warehouse that does not exist fails at the foreign keys.
  EXPECT_EQ(add_stock(db, main_wh, 999, 1).error(), "FOREIGN KEY constraint failed");
  EXPECT_EQ(add_stock(db, 999, p, 1).error(), "FOREIGN KEY constraint failed");
  EXPECT_EQ(whole_database(), before);
  // No transaction is open after all four failures, so every error path ends the transaction it
  // began.
  EXPECT_FALSE(db.in_transaction());
}

TEST_F(StockTest, LinesMoveGoodsAndRawMaterialOnly) {
  int64_t goods = product("Rice");
  int64_t raw = product("Paddy", "raw");
  int64_t service = product("Milling", "service");
  int64_t capital = product("Odd", "Service");  // not the stored text of a service: moves
  int64_t gone = product("Deleted");
  // The deleted product is skipped and leaves no row; the call as a whole still succeeds.
  ASSERT_TRUE(db.execute("DELETE FROM products WHERE id = ?1", gone));
  // The lines cover each case: goods and raw move, while a service, a line with no product and a
  // deleted product are skipped.
  std::vector<LineItem> lines{line(goods, 4), line(service, 3), line(std::nullopt, 7),
                              line(raw, 2),   line(capital, 1), line(gone, 5)};

  // Sign 1 adds each line's quantity into the second warehouse.
  ASSERT_TRUE(apply_line_stock(db, lines, 1, second_wh));
  EXPECT_EQ(qty(second_wh, goods), 4);
  EXPECT_EQ(qty(second_wh, raw), 2);
  EXPECT_EQ(qty(second_wh, capital), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock WHERE product_id IN (" + std::to_string(service) + ", " +
                  std::to_string(gone) + ")"),
            0);

  // Warehouse 0 means the default one; -1 takes the lines back out.
  ASSERT_TRUE(apply_line_stock(db, lines, -1, 0));
  // Sign -1 into warehouse 0 subtracts from the default warehouse. Goods goes to -4 there while
  // the second warehouse holds +4, so the total is 0.
  EXPECT_EQ(qty(main_wh, goods), -4);
  EXPECT_EQ(total(goods), 0);
  EXPECT_EQ(total(raw), 0);
}

TEST_F(StockTest, LinesMoveAllOrNothing) {
  int64_t a = product("A");
  int64_t b = product("B");
  ASSERT_TRUE(add_stock(db, main_wh, a, 10));
  auto before = whole_database();
  // Product a already has a row in the default warehouse, so only b's line inserts. Failing that
  // insert shows that a's decrease is rolled back too.
  abort_on("INSERT ON warehouse_stock", "NEW.product_id = " + std::to_string(b));
  std::vector<LineItem> lines{line(a, 3), line(b, 3)};
  EXPECT_EQ(apply_line_stock(db, lines, -1, main_wh).error(), "forced failure");
  stop_aborting();
  EXPECT_EQ(whole_database(), before);

  // A product whose kind cannot be read is an error, not a guess.
  deny_reading("products");
  EXPECT_FALSE(apply_line_stock(db, lines, -1, main_wh));
  allow_all();
  EXPECT_EQ(whole_database(), before);
  EXPECT_FALSE(db.in_transaction());
}

TEST_F(StockTest, TransferChecksInOrder) {
  struct Case {
    const char* name;
    double source;
    int64_t to;  // 0: the second warehouse
    double quantity;
    const char* error;  // nullptr: allowed
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The table also fixes the order of the checks. Zero quantity within one warehouse reports the
  // warehouses first. Being 0.1 short of 10 fails while 0.00005 short passes, so availability
  // allows a small tolerance. Unlike apply_line_stock, destination 0 is not read as the default
  // warehouse here.
  const Case cases[] = {
      {"within tolerance", 9.99995, 0, 10, nullptr},
      {"short", 9.9, 0, 10, "Insufficient stock in source (available 9.900)."},
      {"nothing held", 0, 0, 2.5, "Insufficient stock in source (available 0.000)."},
      {"same warehouse, zero quantity", 5, -1, 0, "Source and destination must differ."},
      {"zero", 5, 0, 0, "Quantity must be positive."},
      {"negative", 5, 0, -1, "Quantity must be positive."},
      {"not a number", 5, 0, nan, "Quantity must be positive."},
      {"missing destination", 5, 999, 1, "Destination warehouse no longer exists."},
      {"destination 0", 5, -2, 1, "Destination warehouse no longer exists."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t p = product("P" + std::to_string(++n));
    // A zero source skips add_stock, so "nothing held" uses a product with no row in the source,
    // which is reported as 0.000 available.
    if (c.source != 0) {
      ASSERT_TRUE(add_stock(db, main_wh, p, c.source));
    }
    // Decodes the case's code: 0 is the second warehouse, -1 the source itself, -2 the id 0; any
    // other value, such as 999, is passed through unchanged.
    int64_t to = c.to == 0 ? second_wh : c.to == -1 ? main_wh : c.to == -2 ? 0 : c.to;
    auto before = whole_database();
    auto r = transfer_stock(db, p, main_wh, to, c.quantity);
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(whole_database(), before);
    } else {
      ASSERT_TRUE(r) << r.error();
      // The within-tolerance case moves the full 10, which leaves the source near -0.00005, so
      // this compares with a margin.
      EXPECT_NEAR(qty(main_wh, p), c.source - c.quantity, 1e-9);
      EXPECT_EQ(qty(second_wh, p), c.quantity);
      EXPECT_NEAR(total(p), c.source, 1e-9);
    }
  }
}

TEST_F(StockTest, TransferRefusesMissingEndsBeforeAnythingMoves) {
  int64_t p = product("Rice");
  ASSERT_TRUE(add_stock(db, main_wh, p, 5));
  auto before = whole_database();
  EXPECT_EQ(transfer_stock(db, p, 999, main_wh, 1).error(), "Source warehouse no longer exists.");
  EXPECT_EQ(transfer_stock(db, p, main_wh, 999, 1).error(), "Destination warehouse no longer exists.");
  // A missing product with two valid warehouses isolates the product check; each missing end has
  // its own message, and none writes anything.
  EXPECT_EQ(transfer_stock(db, 999, main_wh, second_wh, 1).error(), "Product no longer exists.");
  EXPECT_EQ(whole_database(), before);
}

TEST_F(StockTest, TransferIsAllOrNothing) {
  int64_t p = product("Rice");
  ASSERT_TRUE(add_stock(db, main_wh, p, 5));
  auto before = whole_database();
  // The source has been drawn down when the destination's movement fails.
  abort_on("INSERT ON warehouse_stock", "NEW.warehouse_id = " + std::to_string(second_wh));
  EXPECT_EQ(transfer_stock(db, p, main_wh, second_wh, 2).error(), "forced failure");
  stop_aborting();
  EXPECT_EQ(whole_database(), before);

  // The source quantity that cannot be read is reported, not taken as 0.
  deny_reading("warehouse_stock");
  // A quantity of 0.00005 passes the tolerance even against an empty source, so this call can fail
  // only if the failed read is reported rather than treated as 0.
  EXPECT_FALSE(transfer_stock(db, p, main_wh, second_wh, 0.00005));
  allow_all();
  EXPECT_EQ(whole_database(), before);
  EXPECT_FALSE(db.in_transaction());

  // After the failures a plain transfer still works: 5 splits into 3 and 2, and the total stays 5.
  ASSERT_TRUE(transfer_stock(db, p, main_wh, second_wh, 2));
  EXPECT_EQ(qty(main_wh, p), 3);
  EXPECT_EQ(qty(second_wh, p), 2);
  EXPECT_EQ(total(p), 5);
}

TEST_F(StockTest, WarehouseQtyHasAFailingAndANeverFailingForm) {
  int64_t p = product("Rice");
  // A product with no row reads as 0 through both forms, so an absent row is not an error.
  EXPECT_EQ(warehouse_qty(db, main_wh, p), 0);
  EXPECT_EQ(*read_warehouse_qty(db, main_wh, p), 0);
  ASSERT_TRUE(add_stock(db, main_wh, p, 2.5));
  EXPECT_EQ(warehouse_qty(db, main_wh, p), 2.5);
  EXPECT_EQ(*read_warehouse_qty(db, main_wh, p), 2.5);
  deny_reading("warehouse_stock");
  // With the read denied, warehouse_qty hides the failure as 0. read_warehouse_qty reports it with
  // an error other than kNoRows, so callers can tell a failed read from a missing row.
  EXPECT_EQ(warehouse_qty(db, main_wh, p), 0);
  auto failed = read_warehouse_qty(db, main_wh, p);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error(), kNoRows);
}

TEST_F(StockTest, StockListShowsEveryStockedProductOfTheWarehouse) {
  ASSERT_TRUE(db.execute("INSERT INTO categories (name, parent_id) VALUES ('Food', 0)"));
  int64_t food = db.last_insert_rowid();
  int64_t zeta = product("zeta");
  int64_t alpha = product("Alpha", "raw");
  product("Delivery", "service");
  int64_t beta = product("beta");
  ASSERT_TRUE(db.execute("UPDATE products SET category_id = ?1, unit = 'Kg' WHERE id = ?2", food, beta));
  ASSERT_TRUE(db.execute("UPDATE products SET category_id = 4242 WHERE id = ?1", zeta));  // category gone
  ASSERT_TRUE(add_stock(db, second_wh, beta, 7.25));
  ASSERT_TRUE(add_stock(db, main_wh, alpha, 3));

  // Only the second warehouse is listed, yet every non-service product appears. Products with no
  // row there show qty 0. Rows are ordered by name ignoring case, the unit is Nos where none was
  // set, and the category is empty when unset or when it points at a missing one.
  auto list = warehouse_stock_list(db, second_wh);
  ASSERT_TRUE(list) << list.error();
  std::vector<std::string> seen;
  for (const auto& r : *list) {
    EXPECT_EQ(r.warehouse_id, second_wh);
    EXPECT_EQ(r.warehouse_name, "B");
    seen.push_back(r.product_name + "|" + r.item_type + "|" + r.unit + "|" + std::to_string(r.qty) + "|" +
                   r.category_name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha|raw|Nos|0.000000|", "beta|goods|Kg|7.250000|Food",
                                            "zeta|goods|Nos|0.000000|"}));
  EXPECT_EQ((*list)[0].product_id, alpha);

  // An unknown warehouse gives an empty list rather than an error.
  auto none = warehouse_stock_list(db, 999);
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(none->empty());
}

// A product save never writes the total itself: opening stock and typed corrections move the
// difference into the default warehouse, so the total stays the sum over warehouses.
TEST_F(StockTest, ProductSaveMovesADifferentTotalThroughTheDefaultWarehouse) {
  Product p = Product::make();
  p.name = "Rice";
  p.stock_qty = 12.25;
  // The new product's opening 12.25 is recorded as a movement into the default warehouse.
  auto id = save_product(db, p);
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(qty(main_wh, *id), 12.25);
  EXPECT_EQ(total(*id), 12.25);

  // Saving the form as read after movements leaves the stock alone.
  ASSERT_TRUE(transfer_stock(db, *id, main_wh, second_wh, 4));
  std::vector<LineItem> sold{line(*id, 2)};
  ASSERT_TRUE(apply_line_stock(db, sold, -1, main_wh));
  Product form = *get_product(db, *id);
  // 12.25 less 2 sold is 10.25; the 4 moved to the second warehouse stays inside the total.
  EXPECT_EQ(form.stock_qty, 10.25);
  form.name = "Rice 5 kg";
  auto before_stock = rows("warehouse_stock");
  // Saving without StockQty::Typed leaves the warehouse rows untouched, even though the record
  // carries stock_qty.
  ASSERT_TRUE(save_product(db, form));
  EXPECT_EQ(rows("warehouse_stock"), before_stock);
  EXPECT_EQ(total(*id), 10.25);

  // A typed correction of the total: the default warehouse takes the difference.
  form.stock_qty = 20;
  // Asking for 20 from 10.25 adds 9.75 to the default warehouse: its 6.25 becomes 16, and the
  // second keeps 4.
  ASSERT_TRUE(save_product(db, form, StockQty::Typed));
  EXPECT_EQ(qty(main_wh, *id), 16);
  EXPECT_EQ(qty(second_wh, *id), 4);
  EXPECT_EQ(total(*id), 20);

  // A total that had drifted from the warehouses is corrected to exactly what was asked for.
  ASSERT_TRUE(db.execute("UPDATE products SET stock_qty = 3 WHERE id = ?1", *id));
  form.stock_qty = 25;
  // The difference is taken from the warehouses' sum (20), not the stale 3: 25 - 20 adds 5 to the
  // default warehouse, giving 21. Working from 3 would have given 38.
  ASSERT_TRUE(save_product(db, form, StockQty::Typed));
  EXPECT_EQ(qty(main_wh, *id), 21);
  EXPECT_EQ(total(*id), 25);

  // Services hold no stock.
  Product service = Product::make();
  service.name = "Delivery";
  service.item_type = ItemType::Service;
  service.stock_qty = 5;
  // The service's 5 is ignored: no warehouse row is written and its total is 0.
  auto sid = save_product(db, service);
  ASSERT_TRUE(sid) << sid.error();
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock WHERE product_id = " + std::to_string(*sid)), 0);
  EXPECT_EQ(total(*sid), 0);
}

// A form opened before a sale still holds the old total; saving it (a new price) must not
// bring the issued goods back.
TEST_F(StockTest, ProductSaveFromARecordReadBeforeASaleKeepsTheSale) {
  Product p = Product::make();
  p.name = "Bolt";
  p.stock_qty = 10;
  auto id = save_product(db, p);
  ASSERT_TRUE(id) << id.error();
  Product stale = *get_product(db, *id);

  std::vector<LineItem> sold{line(*id, 3)};
  ASSERT_TRUE(apply_line_stock(db, sold, -1, main_wh));
  stale.unit_price = 125;
  // stale still carries the total 10; saving it without Typed keeps the sale, so the total is 7,
  // not 10.
  ASSERT_TRUE(save_product(db, stale));
  EXPECT_EQ(total(*id), 7);
  EXPECT_EQ(qty(main_wh, *id), 7);
  EXPECT_EQ(get_product(db, *id)->unit_price, 125);
}

TEST_F(StockTest, ProductSaveWithStockIsAllOrNothing) {
  int64_t p = product("Rice");
  ASSERT_TRUE(add_stock(db, main_wh, p, 5));
  auto before = whole_database();
  // The trigger fails both saves. The new product row and the rename must be undone along with the
  // stock movement each save attempts.
  abort_on("INSERT ON warehouse_stock");

  Product fresh = Product::make();
  fresh.name = "New";
  fresh.stock_qty = 7;
  EXPECT_EQ(save_product(db, fresh).error(), "forced failure");
  Product form = *get_product(db, p);
  form.name = "Renamed";
  form.stock_qty = 6;
  EXPECT_EQ(save_product(db, form, StockQty::Typed).error(), "forced failure");

  stop_aborting();
  EXPECT_EQ(whole_database(), before);
  EXPECT_FALSE(db.in_transaction());
}

}  // namespace
}  // namespace qv
