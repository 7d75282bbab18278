// The Godowns screen inside the shell: built at start-up, shown by the sidebar, re-read by
// "↻ Refresh", and a stock count taken from the list to posted through App::update.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/products.h"
#include "db/stock.h"
#include "db/warehouses.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

TEST(GodownsInTheShell, ACountLoadedFromTheBooksIsSavedAndPostedWithoutMovingStock) {
  AppDriver d;
  App& app = d.app();
  Product rod = Product::make();
  rod.name = "Steel Rod";
  const Id rod_id = save_product(app.db, rod).value_or(0);
  const Id main = default_warehouse_id(app.db).value_or(0);
  ASSERT_TRUE(add_stock(app.db, main, rod_id, 10));
  Warehouse pune;
  pune.name = "Pune store";
  ASSERT_TRUE(save_warehouse(app.db, pune));

  ASSERT_TRUE(d.click(entry_text(Screen::Godowns)));
  EXPECT_TRUE(d.shows("Warehouses & inventory"));
  EXPECT_TRUE(d.shows("Main ★"));
  EXPECT_TRUE(d.shows("Pune store"));  // made on its first visit, from the book as it is now
  EXPECT_TRUE(d.shows("10.000"));

  ASSERT_TRUE(d.click("Stock counts"));
  ASSERT_TRUE(d.click("+ New stock count"));
  d.frame();
  ASSERT_TRUE(d.click("Load all products (book qty)"));
  EXPECT_TRUE(d.shows("+0.000"));
  ASSERT_TRUE(d.click("Save draft"));
  EXPECT_TRUE(d.shows("Draft saved."));
  ASSERT_TRUE(d.click("Post"));
  EXPECT_TRUE(d.shows("Stock count posted — inventory updated."));
  EXPECT_TRUE(d.shows("Posted"));
  EXPECT_DOUBLE_EQ(warehouse_qty(app.db, main, rod_id), 10);
}

}  // namespace
}  // namespace qv
