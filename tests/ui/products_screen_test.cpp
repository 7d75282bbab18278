// The Products & Services screen driven as a user would, over a real database: the list with
// its column texts, the product form with its type, category and stock rows, and the
// categories view.
#include "ui/products/products.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/invoices.h"
#include "db/products.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"
#include "ui/products/categories.h"

namespace qv::test {
namespace {

class ProductsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = ProductsScreen(h.db());
    h.show([this](Ui& ui) { show_products(screen, ui, h.db()); });
  }

  Db& db() { return h.db(); }

  Id stored_product(Product p) {
    auto id = save_product(db(), p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  Id stored_category(const std::string& name, Id parent = 0) {
    auto id = save_category(db(), Category{0, name, parent});
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // What "↻ Refresh" does on this screen.
  void refresh() {
    reload_products(screen, db());
    reload_categories(screen, db());
    h.frame();
  }
  // Sells `qty` of the product on a Finalized invoice, which takes it from the default godown.
  void sell(Id product_id, double qty) {
    Invoice inv = Invoice::make();
    inv.customer_name = "Asha Traders";
    inv.status = DocStatus::Finalized;
    inv.items.front().product_id = product_id;
    inv.items.front().description = "Sold";
    inv.items.front().quantity = qty;
    inv.items.front().unit_price = 10;
    auto id = save_invoice(db(), inv);
    ASSERT_TRUE(id) << id.error();
  }
  double in_default_godown(Id product_id) {
    auto wh = default_warehouse_id(db());
    EXPECT_TRUE(wh) << wh.error();
    return wh ? warehouse_qty(db(), *wh, product_id) : -1e9;
  }
  double stock_of(Id product_id) {
    auto p = get_product(db(), product_id);
    EXPECT_TRUE(p) << p.error();
    return p ? p->stock_qty : -1e9;
  }
  // Opens the combo box with this id, reads the rows it offers and closes it again by picking
  // the entry it shows.
  std::vector<std::string> combo_rows(const char* id) {
    const std::string shown = combo_shown(id);
    const ProbeItem* combo = h.find_id(id);
    std::size_t nth = 0;
    for (const auto& i : h.items()) {
      if (&i == combo) break;
      if (i.interactive && i.label == shown) ++nth;
    }
    EXPECT_TRUE(h.click_nth(shown, nth));
    h.frame();
    std::vector<std::string> out;
    for (const auto& i : h.items()) {
      if (i.window.rfind("##Combo", 0) == 0 && i.kind == "selectable") out.push_back(i.label);
    }
    // The row of the shown entry, inside the drop-down (the closed combo box has its caption too).
    std::size_t row = 0;
    for (const auto& i : h.items()) {
      if (!i.interactive || i.label != shown) continue;
      if (i.window.rfind("##Combo", 0) == 0) break;
      ++row;
    }
    EXPECT_TRUE(h.click_nth(shown, row));
    return out;
  }
  // A click, then one more frame: a grid whose rows changed fits its columns to them a frame
  // late, so the widgets stand where the next click will find them.
  bool press(std::string_view label) {
    const bool done = h.click(label);
    h.frame();
    return done;
  }
  bool press_nth(std::string_view label, std::size_t n) {
    const bool done = h.click_nth(label, n);
    h.frame();
    return done;
  }
  std::string combo_shown(const char* id) {
    const ProbeItem* combo = h.find_id(id);
    return combo ? combo->value : "(no combo " + std::string(id) + ")";
  }

  Harness h;
  ProductsScreen screen;
};

TEST_F(ProductsScreenTest, OpeningStockTypedInTheFormStaysThroughStockMovements) {
  ASSERT_TRUE(press("+ Add Product"));
  EXPECT_TRUE(h.shows("New Product / Service"));
  ASSERT_TRUE(h.type("prod_name", "  Steel bolt  "));
  ASSERT_TRUE(h.type("prod_stock", "12"));
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows("Product saved."));
  EXPECT_TRUE(h.shows("12.00"));
  ASSERT_EQ(screen.list.size(), 1u);
  const Id bolt = screen.list[0].id;
  EXPECT_EQ(screen.form.id, bolt);  // the new id is in the form before it closed
  EXPECT_EQ(screen.list[0].name, "Steel bolt");
  // The opening stock went into the default godown, so the first movement counts from it.
  EXPECT_DOUBLE_EQ(in_default_godown(bolt), 12);

  sell(bolt, 5);
  refresh();
  EXPECT_TRUE(h.shows("7.00"));

  // A form opened before a sale and saved with its stock untouched keeps what the sale left.
  ASSERT_TRUE(press("Edit product"));
  EXPECT_TRUE(h.shows("Edit Product / Service"));
  sell(bolt, 2);
  ASSERT_TRUE(h.type("prod_price", "40"));
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows("5.00"));
  EXPECT_DOUBLE_EQ(stock_of(bolt), 5);
  EXPECT_TRUE(h.shows("₹40.00 / Nos"));

  // A typed correction moves the difference into the default godown.
  ASSERT_TRUE(press("Edit product"));
  ASSERT_TRUE(h.type("prod_stock", "20"));
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows("20.00"));
  EXPECT_DOUBLE_EQ(in_default_godown(bolt), 20);
  sell(bolt, 1);
  refresh();
  EXPECT_TRUE(h.shows("19.00"));
}

// The form knows whether "Stock qty" was typed into, not whether the figure differs: opened at
// 10, sold down to 7 meanwhile, saved with 10 typed, the stock is 10.
TEST_F(ProductsScreenTest, ATypedStockEqualToTheOneShownOnOpeningIsApplied) {
  ASSERT_TRUE(press("+ Add Product"));
  ASSERT_TRUE(h.type("prod_name", "Steel Rod"));
  ASSERT_TRUE(h.type("prod_stock", "10"));
  ASSERT_TRUE(press("Save"));
  ASSERT_EQ(screen.list.size(), 1u);
  const Id rod = screen.list[0].id;

  ASSERT_TRUE(press("Edit product"));
  EXPECT_DOUBLE_EQ(screen.form.stock_qty, 10);
  sell(rod, 3);
  ASSERT_TRUE(h.type("prod_stock", "10"));
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows("Product saved."));
  EXPECT_DOUBLE_EQ(stock_of(rod), 10);
  EXPECT_DOUBLE_EQ(in_default_godown(rod), 10);
}

TEST_F(ProductsScreenTest, AServiceHasNoStockRowsAndASacCode) {
  ASSERT_TRUE(press("+ Add Product"));
  EXPECT_TRUE(h.shows("HSN"));
  EXPECT_TRUE(h.shows("Stock qty"));
  EXPECT_TRUE(h.shows("Reorder level"));
  ASSERT_TRUE(h.type("prod_stock", "3"));
  ASSERT_TRUE(press("Service"));
  EXPECT_TRUE(h.shows("SAC"));
  EXPECT_FALSE(h.shows("HSN"));
  EXPECT_FALSE(h.shows("Stock qty"));
  EXPECT_FALSE(h.shows("Reorder level"));
  EXPECT_DOUBLE_EQ(screen.form.stock_qty, 3);  // hidden, not dropped
  ASSERT_TRUE(h.type("prod_name", "Installation"));
  ASSERT_TRUE(press("Save"));
  ASSERT_EQ(screen.list.size(), 1u);
  EXPECT_EQ(screen.list[0].item_type, ItemType::Service);
  EXPECT_TRUE(screen.list[0].is_service);
  EXPECT_DOUBLE_EQ(screen.list[0].stock_qty, 0);  // services carry no stock
  EXPECT_TRUE(h.shows("—"));
  EXPECT_FALSE(h.shows("0.00"));

  // Reopened, it still says SAC; switching back to goods brings the rows back.
  ASSERT_TRUE(press("Edit product"));
  EXPECT_TRUE(h.shows("SAC"));
  ASSERT_TRUE(press("Raw material"));
  EXPECT_TRUE(h.shows("HSN"));
  EXPECT_TRUE(h.shows("Stock qty"));
}

TEST_F(ProductsScreenTest, RefusalsKeepTheFormOpenWithTheirText) {
  Product first = Product::make();
  first.name = "Hex nut";
  first.barcode = "8901234";
  stored_product(first);
  refresh();

  ASSERT_TRUE(press("+ Add Product"));
  ASSERT_TRUE(h.type("prod_name", "   "));
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows("Product name is required."));
  EXPECT_TRUE(h.shows("New Product / Service"));

  ASSERT_TRUE(h.type("prod_name", "Wing nut"));
  ASSERT_TRUE(h.type("prod_barcode", "8901234"));
  Product dup = screen.form;
  dup.name = "Probe";
  auto refused = save_product(db(), dup);  // what the store says of the same barcode
  ASSERT_FALSE(refused);
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows(refused.error())) << refused.error();
  EXPECT_FALSE(h.shows("Product name is required."));
  EXPECT_FALSE(h.shows("Product saved."));
  EXPECT_TRUE(h.shows("New Product / Service"));
  EXPECT_EQ(screen.form.id, 0);
  EXPECT_EQ(list_products(db(), "")->size(), 1u);

  // A fixed barcode saves, and the error line goes with the success.
  ASSERT_TRUE(h.type("prod_barcode", "8901235"));
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows("Product saved."));
  EXPECT_FALSE(h.shows(refused.error()));
  EXPECT_EQ(screen.list.size(), 2u);
}

TEST_F(ProductsScreenTest, TheSubcategoryFollowsTheChosenCategory) {
  const Id food = stored_category("Food");
  const Id tools = stored_category("Tools");
  const Id grain = stored_category("Grain", food);
  stored_category("Spices", food);
  stored_category("Spanners", tools);

  ASSERT_TRUE(press("+ Add Product"));
  // With no category the sub-category list offers the top level.
  EXPECT_EQ(combo_rows("prod_cat"), (std::vector<std::string>{"— None —", "Food", "Tools"}));
  EXPECT_EQ(combo_rows("prod_subcat"), (std::vector<std::string>{"— None —", "Food", "Tools"}));

  ASSERT_TRUE(h.choose("prod_cat", "Food"));
  EXPECT_EQ(combo_rows("prod_subcat"), (std::vector<std::string>{"— None —", "Grain", "Spices"}));
  ASSERT_TRUE(h.choose("prod_subcat", "Grain"));
  EXPECT_EQ(combo_shown("prod_subcat"), "Grain");
  EXPECT_EQ(screen.form.subcategory_id, grain);

  // Picking the same category again still clears the sub-category.
  ASSERT_TRUE(h.choose("prod_cat", "Food"));
  EXPECT_EQ(combo_shown("prod_subcat"), "— None —");
  EXPECT_EQ(screen.form.subcategory_id, std::nullopt);

  ASSERT_TRUE(h.choose("prod_subcat", "Spices"));
  ASSERT_TRUE(h.choose("prod_cat", "Tools"));
  EXPECT_EQ(screen.form.category_id, tools);
  EXPECT_EQ(screen.form.subcategory_id, std::nullopt);
  EXPECT_EQ(combo_rows("prod_subcat"), (std::vector<std::string>{"— None —", "Spanners"}));

  ASSERT_TRUE(h.choose("prod_subcat", "Spanners"));
  ASSERT_TRUE(h.type("prod_name", "Ring spanner"));
  ASSERT_TRUE(press("Save"));
  EXPECT_TRUE(h.shows("Tools / Spanners"));

  // "— None —" clears both.
  ASSERT_TRUE(press("Edit product"));
  EXPECT_EQ(combo_shown("prod_cat"), "Tools");
  ASSERT_TRUE(h.choose("prod_cat", "— None —"));
  EXPECT_EQ(screen.form.category_id, std::nullopt);
  EXPECT_EQ(screen.form.subcategory_id, std::nullopt);
}

TEST_F(ProductsScreenTest, ListColumnsAndTheLowStockWarning) {
  const Id food = stored_category("Food");
  const Id grain = stored_category("Grain", food);
  struct Row {
    const char* name;
    ItemType type;
    double stock, reorder;
    const char* stock_text;
    bool warned;
  } rows[] = {
      {"A plain good", ItemType::Goods, 4, 0, "4.00", false},
      {"B at its level", ItemType::Goods, 5, 5, "5.00 / 5.00 ⚠", true},
      {"C above its level", ItemType::Raw, 6, 5, "6.00 / 5.00", false},
      {"D below zero", ItemType::Goods, -2, 1.5, "-2.00 / 1.50 ⚠", true},
      {"E consulting", ItemType::Service, 0, 5, "—", false},
  };
  for (const auto& r : rows) {
    Product p = Product::make();
    p.name = r.name;
    p.item_type = r.type;
    p.stock_qty = r.stock;
    p.reorder_level = r.reorder;
    p.unit = "Kg";
    p.unit_price = 1234.5;
    p.gst_rate = 12;
    stored_product(p);
  }
  Product sub_only = Product::make();
  sub_only.name = "F loose grain";
  sub_only.subcategory_id = grain;
  sub_only.hsn_sac = "1006";
  sub_only.barcode = "777";
  stored_product(sub_only);
  Product filed = Product::make();
  filed.name = "G rice";
  filed.category_id = food;
  stored_product(filed);
  refresh();

  for (bool dark : {true, false}) {
    h.set_dark(dark);
    h.frame();
    const Color32 warning = dark ? rgb(180, 80, 40) : rgb(142, 82, 8);
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (dark ? " dark" : " light"));
      const ProbeItem* name = h.find(r.name);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->text_color == warning, r.warned);
      if (r.type == ItemType::Service) continue;  // its "—" is one of several
      const ProbeItem* stock = h.find(r.stock_text);
      ASSERT_NE(stock, nullptr);
      EXPECT_EQ(stock->text_color == warning, r.warned);
    }
  }
  EXPECT_EQ(h.find_all("₹1234.50 / Kg").size(), 5u);
  EXPECT_EQ(h.find_all("12%").size(), 5u);
  EXPECT_EQ(h.find_all("18%").size(), 2u);
  EXPECT_TRUE(h.shows(" / Grain"));
  EXPECT_TRUE(h.shows("Food"));
  EXPECT_TRUE(h.shows("777"));
  EXPECT_TRUE(h.shows("1006"));
  EXPECT_EQ(h.find_all("—").size(), 1u + 6u + 5u);  // the service's stock, barcodes, categories
  EXPECT_TRUE(h.shows("Total products: 7"));
}

TEST_F(ProductsScreenTest, SearchCountsDeleteAndAnEmptyCatalogue) {
  EXPECT_TRUE(h.shows("Total products: 0"));
  EXPECT_TRUE(h.shows("No products found."));
  EXPECT_TRUE(h.shows("Stock / Reorder"));  // the head row stands alone

  Product p = Product::make();
  p.name = "Copper wire";
  stored_product(p);
  p.name = "Steel wire";
  stored_product(p);
  refresh();
  EXPECT_TRUE(h.shows("Total products: 2"));
  EXPECT_FALSE(h.shows("No products found."));

  ASSERT_TRUE(h.type("prod_search", "copper"));
  EXPECT_TRUE(h.shows("Search results: 1"));
  ASSERT_TRUE(h.type("prod_search", "  "));  // counts as no search, queried as typed
  EXPECT_TRUE(h.shows("Total products: 0"));
  ASSERT_TRUE(press("Clear"));
  EXPECT_TRUE(h.shows("Total products: 2"));

  ASSERT_TRUE(press_nth("Delete product", 0));
  EXPECT_TRUE(h.shows("Product deleted."));
  EXPECT_FALSE(h.shows("Copper wire"));
  EXPECT_TRUE(h.shows("Total products: 1"));
  h.advance(4.0);
  EXPECT_FALSE(h.shows("Product deleted."));
}

TEST_F(ProductsScreenTest, ALongListDrawsOnlyTheRowsInView) {
  {
    auto txn = Txn::begin(db());
    ASSERT_TRUE(txn) << txn.error();
    for (int i = 0; i < 3000; ++i) {
      Product p = Product::make();
      p.name = "Item " + std::to_string(100000 + i);
      stored_product(p);
    }
    ASSERT_TRUE(txn->commit());
  }
  refresh();
  EXPECT_TRUE(h.shows("Total products: 3000"));
  EXPECT_LT(h.find_all("Edit product").size(), 40u);
  // The last row is still reachable: the harness scrolls it into view and opens it.
  ASSERT_TRUE(press_nth("Edit product", h.find_all("Edit product").size() - 1));
  EXPECT_TRUE(h.shows("Edit Product / Service"));
}

// ---- Categories view ------------------------------------------------------------------------

class CategoriesViewTest : public ProductsScreenTest {
 protected:
  void SetUp() override {
    ProductsScreenTest::SetUp();
    ASSERT_TRUE(press("Categories"));
    ASSERT_EQ(screen.view, ProductsView::Categories);
  }
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (const auto& c : screen.categories) out.push_back(c.name + "/" + parent_cell_text(screen.categories, c.parent_id));
    return out;
  }
};

TEST_F(CategoriesViewTest, SavesTopLevelAndSubcategoriesWithTheirParent) {
  EXPECT_TRUE(h.shows("Categories & subcategories"));
  EXPECT_TRUE(h.shows("Total categories: 0"));
  EXPECT_EQ(combo_shown("cat_parent"), "— Top level —");

  ASSERT_TRUE(h.type("cat_name", "  Food "));
  ASSERT_TRUE(press("Save category"));
  EXPECT_TRUE(h.shows("Category saved."));
  EXPECT_TRUE(h.shows("Category"));
  ASSERT_TRUE(h.type("cat_name", "Tools"));
  ASSERT_TRUE(press("Save category"));

  ASSERT_TRUE(h.type("cat_name", "Grain"));
  ASSERT_TRUE(h.choose("cat_parent", "Food"));
  ASSERT_TRUE(press("Save category"));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Food/—", "Tools/—", "Grain/Food"}));
  EXPECT_TRUE(h.shows("Subcategory"));
  EXPECT_TRUE(h.shows("Total categories: 3"));
  EXPECT_EQ(screen.category_draft.id, 0);  // emptied by the save
  EXPECT_EQ(screen.category_draft.name, "");

  // Editing Food: it is not offered as its own parent, and a sub-category never is.
  ASSERT_TRUE(press_nth("Edit category", 0));
  EXPECT_EQ(screen.category_draft.name, "Food");
  EXPECT_EQ(combo_rows("cat_parent"), (std::vector<std::string>{"— Top level —", "Tools"}));
  // Editing Grain: both top-level categories are offered.
  ASSERT_TRUE(press_nth("Edit category", 2));
  EXPECT_EQ(combo_shown("cat_parent"), "Food");
  EXPECT_EQ(combo_rows("cat_parent"), (std::vector<std::string>{"— Top level —", "Food", "Tools"}));
  ASSERT_TRUE(press("Clear form"));
  EXPECT_EQ(screen.category_draft.id, 0);
  EXPECT_EQ(screen.category_draft.name, "");

  // A blank name is the store's refusal.
  ASSERT_TRUE(h.type("cat_name", "   "));
  ASSERT_TRUE(press("Save category"));
  EXPECT_TRUE(h.shows("Category name is required."));
}

TEST_F(CategoriesViewTest, AParentWithSubcategoriesStaysAtTheTop) {
  const Id food = stored_category("Food");
  stored_category("Tools");
  stored_category("Grain", food);
  refresh();

  ASSERT_TRUE(press_nth("Edit category", 0));  // Food
  ASSERT_TRUE(h.choose("cat_parent", "Tools"));
  ASSERT_TRUE(press("Save category"));
  EXPECT_TRUE(h.shows("Remove subcategories first."));
  EXPECT_FALSE(h.shows("Category saved."));
  EXPECT_EQ(screen.category_draft.id, food);  // the draft stays
  EXPECT_EQ(listed(), (std::vector<std::string>{"Food/—", "Tools/—", "Grain/Food"}));

  // Tools has no sub-categories and may go under Food.
  ASSERT_TRUE(press_nth("Edit category", 1));
  ASSERT_TRUE(h.choose("cat_parent", "Food"));
  ASSERT_TRUE(press("Save category"));
  EXPECT_TRUE(h.shows("Category saved."));
  EXPECT_FALSE(h.shows("Remove subcategories first."));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Food/—", "Grain/Food", "Tools/Food"}));
}

TEST_F(CategoriesViewTest, ACategoryDeletedWhileEditedIsNotReportedSaved) {
  const Id tools = stored_category("Tools");
  refresh();
  ASSERT_TRUE(press("Edit category"));
  ASSERT_EQ(screen.category_draft.id, tools);
  ASSERT_TRUE(h.type("cat_name", "Hand tools"));
  ASSERT_TRUE(delete_category(db(), tools));  // elsewhere, meanwhile

  ASSERT_TRUE(press("Save category"));
  EXPECT_TRUE(h.shows("Category no longer exists."));
  EXPECT_FALSE(h.shows("Category saved."));
  EXPECT_EQ(screen.category_draft.id, 0);
  EXPECT_EQ(screen.category_draft.name, "Hand tools");
  EXPECT_EQ(list_categories(db())->size(), 0u);

  // The draft is now a new category: saving again stores it.
  ASSERT_TRUE(press("Save category"));
  EXPECT_TRUE(h.shows("Category saved."));
  EXPECT_FALSE(h.shows("Category no longer exists."));
  EXPECT_EQ(listed(), std::vector<std::string>{"Hand tools/—"});
}

TEST_F(CategoriesViewTest, DeletingRefusesParentsAndCategoriesInUse) {
  const Id food = stored_category("Food");
  const Id grain = stored_category("Grain", food);
  stored_category("Unused");
  Product rice = Product::make();
  rice.name = "Rice";
  rice.subcategory_id = grain;
  stored_product(rice);
  refresh();
  const auto before = listed();

  struct Case {
    std::size_t row;
    const char* refusal;
  } cases[] = {{0, "Remove subcategories first."}, {2, "Category is used by products."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    ASSERT_TRUE(press_nth("Delete category", c.row));
    EXPECT_TRUE(h.shows(c.refusal));
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(list_categories(db())->size(), 3u);
  }

  ASSERT_TRUE(press_nth("Delete category", 1));  // Unused
  EXPECT_TRUE(h.shows("Category deleted."));
  EXPECT_TRUE(h.shows("Category is used by products."));  // an older error stays
  EXPECT_EQ(listed(), (std::vector<std::string>{"Food/—", "Grain/Food"}));

  ASSERT_TRUE(press("Back to products"));
  EXPECT_EQ(screen.view, ProductsView::List);
  EXPECT_FALSE(h.shows("Category is used by products."));
  EXPECT_TRUE(h.shows(" / Grain"));
}

}  // namespace
}  // namespace qv::test
