/*
 * Tests saving, posting, listing and deleting stock counts. Saving stores the count as Draft,
 * fills in the default warehouse and each product line's book quantity, and moves no stock.
 * Posting reads the book again and sets the warehouse to each counted quantity, then refuses any
 * later edit or delete. Each case builds products in the main warehouse, saves a count, and
 * compares the stored lines or whole-database snapshots from the StoreTest fixture.
 */
#include "db/stock_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/stock.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "store_checks.h"

namespace qv {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// Each test starts with the book's default warehouse and a second, non-default one called "Back
// room".
class StockCountsTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    main_wh = *default_warehouse_id(db);
    other_wh = *save_warehouse(db, Warehouse{0, "Back room", false, ""});
  }
  // Inserts a product and, when `in_main` is non-zero, adds that much to the main warehouse; with
  // 0 the product has no stock added.
  int64_t product(const std::string& name, double in_main = 0) {
    auto r = db.execute("INSERT INTO products (name) VALUES (?1)", name);
    EXPECT_TRUE(r) << r.error();
    int64_t id = db.last_insert_rowid();
    if (in_main != 0) {
      EXPECT_TRUE(add_stock(db, main_wh, id, in_main));
    }
    return id;
  }
  double qty(int64_t pid) { return warehouse_qty(db, main_wh, pid); }
  // The book passed here is a placeholder: saving replaces it for any line with a product, and
  // only a line with product 0 keeps it.
  static StockAdjustmentLine line(int64_t pid, double counted, double book = 0) {
    StockAdjustmentLine l;
    l.product_id = pid;
    l.description = "item " + std::to_string(pid);
    l.unit = "Nos";
    l.book_qty = book;
    l.counted_qty = counted;
    return l;
  }
  // A warehouse of 0 leaves the choice to the save, which fills in the default warehouse.
  StockAdjustment count_of(std::vector<StockAdjustmentLine> lines, int64_t wh = 0) {
    StockAdjustment a = StockAdjustment::make();
    a.adj_date = year(2026) / month(3) / day(14);
    a.warehouse_id = wh;
    a.notes = "March count";
    a.lines = std::move(lines);
    return a;
  }
  // Returns 0 when the save fails, so a test can go on and report the failure through the EXPECT.
  int64_t saved(StockAdjustment& a) {
    auto id = save_adjustment(db, a);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Renders each stored line as "product:book->counted" using std::to_string's six decimals, so a
  // book of 11 counted as 8 reads "5:11.000000->8.000000".
  std::vector<std::string> stored_lines(int64_t id) {
    std::vector<std::string> out;
    auto a = get_adjustment(db, id);
    EXPECT_TRUE(a) << a.error();
    if (a) {
      for (const auto& l : a->lines)
        out.push_back(std::to_string(l.product_id) + ":" + std::to_string(l.book_qty) + "->" +
                      std::to_string(l.counted_qty));
    }
    return out;
  }

  int64_t main_wh = 0;
  int64_t other_wh = 0;
};

TEST_F(StockCountsTest, SaveFillsTheDefaultWarehouseAndTheBookAndRoundTrips) {
  int64_t rice = product("Rice", 10);
  StockAdjustment a = count_of({line(rice, 8), line(0, 3, 2.5)});
  int64_t id = saved(a);
  EXPECT_EQ(a.id, id);
  EXPECT_EQ(a.warehouse_id, main_wh);
  EXPECT_EQ(a.status, "Draft");
  EXPECT_EQ(a.lines[0].book_qty, 10);
  EXPECT_EQ(a.lines[1].book_qty, 2.5);  // no product: its own book is kept
  EXPECT_NE(a.lines[0].id, 0);
  EXPECT_EQ(qty(rice), 10);  // saving moves nothing

  auto back = get_adjustment(db, id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->adj_date, a.adj_date);
  EXPECT_EQ(back->warehouse_name, "Main");
  EXPECT_EQ(back->notes, "March count");
  ASSERT_EQ(back->lines.size(), 2u);
  EXPECT_EQ(back->lines[0].id, a.lines[0].id);
  EXPECT_EQ(back->lines[0].description, "item " + std::to_string(rice));
  EXPECT_EQ(back->lines[1].counted_qty, 3);

  // Saving again rewrites the lines with new ids and the book as the warehouse now holds it.
  ASSERT_TRUE(add_stock(db, main_wh, rice, 1));
  // Line ids are expected to change on the second save, because saving replaces the stored lines.
  int64_t old_line = a.lines[0].id;
  a.lines.pop_back();
  EXPECT_EQ(saved(a), id);
  EXPECT_NE(a.lines[0].id, old_line);
  // Rice went from 10 to 11 through add_stock, so the rewritten line's book is 11 while its count
  // stays 8.
  EXPECT_EQ(stored_lines(id), (std::vector<std::string>{std::to_string(rice) + ":11.000000->8.000000"}));
}

TEST_F(StockCountsTest, SaveRefusals) {
  StockAdjustment empty = count_of({});
  EXPECT_EQ(save_adjustment(db, empty).error(), "Add at least one product line.");
  // Empty lines are refused only after the warehouse has been filled in, so the caller's struct is
  // changed even by this refusal.
  EXPECT_EQ(empty.warehouse_id, main_wh);  // already filled in when the lines are checked

  int64_t rice = product("Rice", 4);
  StockAdjustment posted = count_of({line(rice, 4)});
  // Id 7 is never stored, yet the in-memory Posted status is refused first, before the row is
  // looked up.
  posted.id = 7;
  posted.status = "Posted";
  EXPECT_EQ(save_adjustment(db, posted).error(), "Posted adjustments cannot be edited. Create a new one.");

  StockAdjustment ghost = count_of({line(rice, 4)});
  ghost.id = 4242;
  EXPECT_EQ(save_adjustment(db, ghost).error(), "Adjustment no longer exists.");
  // None of the three refusals left a header row behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_adjustments"), 0);
}

TEST_F(StockCountsTest, PostMovesTheDifferencesAndFreezesTheCount) {
  int64_t rice = product("Rice", 10);
  int64_t dal = product("Dal", 5);
  ASSERT_TRUE(add_stock(db, other_wh, rice, 4));
  StockAdjustment a = count_of({line(rice, 8), line(dal, 5.00005), line(0, 9, 1)});
  int64_t id = saved(a);
  // The stock changes after saving, so the post has to read the book again rather than use the one
  // stored at save time.
  ASSERT_TRUE(add_stock(db, main_wh, rice, 1));  // moved between saving and posting

  ASSERT_TRUE(post_adjustment(db, id));
  EXPECT_EQ(qty(rice), 8);
  // The product total counts both warehouses: 8 in main plus 4 in the back room gives 12.
  EXPECT_EQ(*db.query_real("SELECT stock_qty FROM products WHERE id = ?1", rice), 12);
  // The counted 5.00005 differs from the book 5 by 0.00005, below the 0.0001 tolerance, so no
  // movement is made, yet the stored count keeps 5.00005.
  EXPECT_EQ(qty(dal), 5);  // within 0.0001: nothing moved
  EXPECT_EQ(stored_lines(id), (std::vector<std::string>{std::to_string(rice) + ":11.000000->8.000000",
                                                        std::to_string(dal) + ":5.000000->5.000050",
                                                        "0:1.000000->9.000000"}));
  EXPECT_EQ(get_adjustment(db, id)->status, "Posted");

  auto before = whole_database();
  EXPECT_EQ(post_adjustment(db, id).error(), "Already posted.");
  EXPECT_EQ(delete_adjustment(db, id).error(), "Cannot delete a posted adjustment.");
  EXPECT_EQ(save_adjustment(db, a).error(), "Posted adjustments cannot be edited. Create a new one.");
  EXPECT_EQ(whole_database(), before);
}

TEST_F(StockCountsTest, AStaleDraftFormCannotRewriteAPostedCount) {
  int64_t rice = product("Rice", 10);
  StockAdjustment form = count_of({line(rice, 8)});
  int64_t id = saved(form);
  ASSERT_TRUE(post_adjustment(db, id));
  ASSERT_TRUE(add_stock(db, main_wh, rice, 3));
  auto before = whole_database();
  // The form in memory still reads Draft, so the refusal has to come from the stored status and
  // not from the form.
  form.lines[0].counted_qty = 1;  // the form still reads Draft
  auto ids_before = form.lines[0].id;
  EXPECT_EQ(save_adjustment(db, form).error(), "Posted adjustments cannot be edited. Create a new one.");
  EXPECT_EQ(whole_database(), before);
  EXPECT_EQ(form.lines[0].id, ids_before);
}

// Lines are applied in order, and each reads the book left by the one before: the first takes 10
// to 7, then the second reads 7 and sets 9.
TEST_F(StockCountsTest, TwoLinesOfOneProductEachSeeTheOther) {
  int64_t rice = product("Rice", 10);
  StockAdjustment a = count_of({line(rice, 7), line(rice, 9)});
  int64_t id = saved(a);
  ASSERT_TRUE(post_adjustment(db, id));
  EXPECT_EQ(qty(rice), 9);
  const std::string r = std::to_string(rice);
  EXPECT_EQ(stored_lines(id), (std::vector<std::string>{r + ":10.000000->7.000000", r + ":7.000000->9.000000"}));
}

// A line whose product is gone is skipped without creating a warehouse_stock row, and it keeps the
// book it was saved with.
TEST_F(StockCountsTest, PostSkipsALineWhoseProductWasDeleted) {
  int64_t rice = product("Rice", 10);
  int64_t gone = product("Gone", 2);
  StockAdjustment a = count_of({line(gone, 5), line(rice, 6)});
  int64_t id = saved(a);
  ASSERT_TRUE(db.execute("DELETE FROM products WHERE id = ?1", gone));
  ASSERT_TRUE(post_adjustment(db, id));
  EXPECT_EQ(qty(rice), 6);
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock WHERE product_id = " + std::to_string(gone)), 0);
  EXPECT_EQ(stored_lines(id).front(), std::to_string(gone) + ":2.000000->5.000000");  // kept as it was
}

TEST_F(StockCountsTest, PostStopsWhenTheBookCannotBeRead) {
  int64_t rice = product("Rice", 10);
  StockAdjustment a = count_of({line(rice, 8)});
  int64_t id = saved(a);
  auto before = whole_database();
  // Read as 0, the whole counted quantity would have been added.
  deny_reading("warehouse_stock");
  EXPECT_FALSE(post_adjustment(db, id));
  allow_all();
  EXPECT_EQ(whole_database(), before);
  EXPECT_EQ(qty(rice), 10);
}

TEST_F(StockCountsTest, EveryWriteIsAllOrNothing) {
  int64_t rice = product("Rice", 10);
  int64_t dal = product("Dal", 3);
  StockAdjustment stored = count_of({line(rice, 8), line(dal, 1)});
  int64_t id = saved(stored);
  auto before = whole_database();
  // This trigger condition lets the first line's insert succeed and fails the second, so the abort
  // lands partway through writing the lines.
  const std::string second_line = "NEW.sort_order = 1";

  struct Case {
    const char* name;
    const char* event;
    std::string when;
  };
  // Posting also writes line rows, which is why an INSERT on the items table can make a post fail.
  const Case cases[] = {
      {"save new", "INSERT ON stock_adjustment_items", second_line},
      {"save stored", "INSERT ON stock_adjustment_items", second_line},
      {"post: lines", "INSERT ON stock_adjustment_items", second_line},
      {"post: status", "UPDATE OF status ON stock_adjustments", "1"},
      {"delete: header", "DELETE ON stock_adjustments", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    abort_on(c.event, c.when);
    const std::string name = c.name;
    if (name == "save new") {
      StockAdjustment fresh = count_of({line(rice, 1), line(dal, 2)});
      EXPECT_EQ(save_adjustment(db, fresh).error(), "forced failure");
      // On failure the caller's struct keeps its zero ids, so a retry still saves it as new.
      EXPECT_EQ(fresh.id, 0);
      EXPECT_EQ(fresh.lines[0].id, 0);
    } else if (name == "save stored") {
      StockAdjustment edited = stored;
      edited.notes = "recount";
      EXPECT_EQ(save_adjustment(db, edited).error(), "forced failure");
      // The edited copy keeps its old line ids, the same ones the stored count holds.
      EXPECT_EQ(edited.lines[0].id, stored.lines[0].id);
    } else if (name.starts_with("post")) {
      EXPECT_EQ(post_adjustment(db, id).error(), "forced failure");
    } else {
      EXPECT_EQ(delete_adjustment(db, id).error(), "forced failure");
    }
    stop_aborting();
    EXPECT_EQ(whole_database(), before);
    // After every failure no transaction may be left open, or the next case would run inside it.
    EXPECT_FALSE(db.in_transaction());
  }

  // Deleting a draft removes its header and lines and leaves stock untouched.
  ASSERT_TRUE(delete_adjustment(db, id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_adjustments") + count("SELECT COUNT(*) FROM stock_adjustment_items"), 0);
  EXPECT_EQ(qty(rice), 10);
}

TEST_F(StockCountsTest, ListNewestFirstAndMissingIds) {
  // The fixed clock supplies "today", which a date that cannot be read is shown as.
  set_fixed_now(LocalDateTime{year(2026) / month(5) / day(1), 9, 0, 0});
  int64_t rice = product("Rice");
  StockAdjustment a = count_of({line(rice, 1)});
  int64_t first = saved(a);
  StockAdjustment b = count_of({line(rice, 1)}, other_wh);
  int64_t second = saved(b);
  StockAdjustment c = count_of({line(rice, 1)});
  c.adj_date = year(2026) / month(1) / day(2);
  int64_t older = saved(c);
  // The raw update stores a date that is not a date, so the list has to cope with it.
  ASSERT_TRUE(db.execute("UPDATE stock_adjustments SET adj_date = 'soon' WHERE id = ?1", older));

  auto list = list_adjustments(db);
  set_fixed_now(std::nullopt);
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 3u);
  // Ordered newest first by the stored text; "soon" sorts above every date made of digits, and the
  // row itself is left unchanged.
  EXPECT_EQ((*list)[0].id, older);  // "soon" sorts after the digits, and reads as today
  EXPECT_EQ((*list)[0].adj_date, year(2026) / month(5) / day(1));
  EXPECT_EQ((*list)[1].id, second);
  EXPECT_EQ((*list)[1].warehouse_name, "Back room");
  EXPECT_EQ((*list)[2].id, first);
  // The list returns headers only; lines come from get_adjustment.
  EXPECT_TRUE((*list)[1].lines.empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_adjustments WHERE adj_date = 'soon'"), 1);

  // An unknown id gives the same kNoRows error for get, post and delete.
  EXPECT_EQ(get_adjustment(db, 999).error(), kNoRows);
  EXPECT_EQ(post_adjustment(db, 999).error(), kNoRows);
  EXPECT_EQ(delete_adjustment(db, 999).error(), kNoRows);
}

}  // namespace
}  // namespace qv
