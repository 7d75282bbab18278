// The Products & Services screen inside the shell: loaded at start-up, shown by the sidebar
// without a reload, and re-read by "↻ Refresh" (products, then categories) only while shown.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "db/products.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

void add_product(Db& db, const std::string& name) {
  Product p = Product::make();
  p.name = name;
  auto id = save_product(db, p);
  ASSERT_TRUE(id) << id.error();
}

TEST(ProductsScreenInTheShell, TheCatalogueIsMadeOnItsFirstVisitAndReReadWhenTheBookChanged) {
  test::TempEnv home;
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    add_product(*db, "Steel Rod");
    ASSERT_TRUE(save_category(*db, Category{0, "Metals", 0}));
  }
  AppDriver d({1280, 820}, &home);
  App& app = d.app();
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::ProductsServices)]);

  add_product(app.db, "Copper Wire");
  ASSERT_TRUE(save_category(app.db, Category{0, "Wires", 0}));
  ASSERT_TRUE(d.click(entry_text(Screen::ProductsServices)));
  EXPECT_TRUE(d.shows("Products & Services"));
  EXPECT_TRUE(d.shows("Total products: 2"));
  EXPECT_TRUE(d.shows("Steel Rod"));
  EXPECT_TRUE(d.shows("Copper Wire"));
  EXPECT_EQ(app.products.categories.size(), 2u);
  EXPECT_EQ(app.products.view, ProductsView::List);

  // A refresh on another screen leaves this one as it was; showing it again reads the change.
  add_product(app.db, "Zinc Sheet");
  ASSERT_TRUE(d.click(entry_text(Screen::Customers)));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_EQ(app.products.list.size(), 2u);
  ASSERT_TRUE(d.click(entry_text(Screen::ProductsServices)));
  EXPECT_TRUE(d.shows("Total products: 3"));
}

TEST(ProductsScreenInTheShell, AHalfEditedFormSurvivesNavigationAndRefresh) {
  AppDriver d;
  App& app = d.app();
  ASSERT_TRUE(d.click(entry_text(Screen::ProductsServices)));
  ASSERT_TRUE(d.click("+ Add Product"));
  ASSERT_EQ(app.products.view, ProductsView::ProductForm);
  app.products.form.name = "Half typed";

  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  ASSERT_TRUE(d.click(entry_text(Screen::ProductsServices)));
  EXPECT_TRUE(d.shows("New Product / Service"));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_EQ(app.products.view, ProductsView::ProductForm);
  EXPECT_EQ(app.products.form.name, "Half typed");
}

}  // namespace
}  // namespace qv
