/*
 * Tests the product and category store: saving and reading every product field with its category
 * names, how stored item_type and is_service texts are read, barcode trimming, uniqueness and
 * exact lookup, search and ordering, deletion and its effect on related rows, and the category
 * rules. ProductsTest's helpers add products and categories while expecting success, and stored()
 * reads one SQL expression over a product row as text, so a test sees exactly what was written.
 * Several tests force a write to fail and then require that nothing changed and no transaction
 * remains open.
 */
#include "db/products.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/warehouses.h"
#include "db_fixture.h"

namespace qv {
namespace {

class ProductsTest : public test::DbTest {
 protected:
  int64_t add(Product p) {
    auto id = save_product(db, p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // An empty barcode is the default, and empty barcodes may repeat.
  int64_t add(const std::string& name, const std::string& barcode = "") {
    Product p = Product::make();
    p.name = name;
    p.barcode = barcode;
    return add(p);
  }
  // A parent of 0 marks a top-level category, as the listing test shows with "/0".
  int64_t add_category(const std::string& name, int64_t parent = 0) {
    auto id = save_category(db, Category{0, name, parent});
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  std::vector<std::string> names(std::string_view search) {
    std::vector<std::string> out;
    auto list = list_products(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& p : *list) out.push_back(p.name);
    }
    return out;
  }
  // The expression is pasted into the SELECT, so it may combine columns. The result is "?" when
  // the query fails and "NULL" for an SQL NULL.
  std::string stored(int64_t id, const std::string& expr) {
    auto st = db.query_row("SELECT " + expr + " FROM products WHERE id = ?1", id);
    EXPECT_TRUE(st) << st.error();
    if (!st) return "?";
    auto p = sqlite3_column_text(st->raw(), 0);
    return p ? reinterpret_cast<const char*>(p) : "NULL";
  }
};

TEST_F(ProductsTest, EveryFieldReadsBackWithItsCategoryNames) {
  int64_t food = add_category("Food");
  int64_t grain = add_category("Grain", food);
  Product p = Product::make();
  // These are Product::make's defaults: unit "Nos", 18% GST and Goods.
  EXPECT_EQ(p.unit, "Nos");
  EXPECT_EQ(p.gst_rate, 18);
  EXPECT_EQ(p.item_type, ItemType::Goods);
  p.name = "Basmati Rice 5 kg";
  p.description = "Aged, long grain";
  p.hsn_sac = "1006";
  p.unit = "Bag";
  p.unit_price = 612.5;
  p.gst_rate = 5;
  p.item_type = ItemType::Raw;
  p.barcode = "8901234567890";
  p.category_id = food;
  p.subcategory_id = grain;
  p.category_name = "ignored";  // read only
  p.stock_qty = 12.25;
  p.reorder_level = 4;
  int64_t id = add(p);

  auto back = get_product(db, id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->id, id);
  EXPECT_EQ(back->name, p.name);
  EXPECT_EQ(back->description, p.description);
  EXPECT_EQ(back->hsn_sac, p.hsn_sac);
  EXPECT_EQ(back->unit, p.unit);
  EXPECT_EQ(back->unit_price, p.unit_price);
  EXPECT_EQ(back->gst_rate, p.gst_rate);
  EXPECT_EQ(back->item_type, ItemType::Raw);
  EXPECT_FALSE(back->is_service);
  EXPECT_EQ(back->barcode, p.barcode);
  EXPECT_EQ(back->category_id, food);
  EXPECT_EQ(back->subcategory_id, grain);
  EXPECT_EQ(back->category_name, "Food");
  EXPECT_EQ(back->subcategory_name, "Grain");
  EXPECT_EQ(back->stock_qty, 12.25);
  EXPECT_EQ(back->reorder_level, 4);

  // No category, and a category id that names no row, read with empty names.
  back->category_id = std::nullopt;
  back->subcategory_id = 9999;
  ASSERT_TRUE(save_product(db, *back));
  auto again = get_product(db, id);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->category_id, std::nullopt);
  EXPECT_EQ(again->subcategory_id, 9999);
  EXPECT_EQ(again->category_name, "");
  EXPECT_EQ(again->subcategory_name, "");
  EXPECT_EQ(stored(id, "category_id IS NULL"), "1");

  // A missing id is reported as kNoRows, not as an empty product.
  EXPECT_EQ(get_product(db, id + 1).error(), kNoRows);
}

TEST_F(ProductsTest, StoredItemTypeReadsWithTheServiceFlagAsFallback) {
  struct Case {
    const char* item_type;
    int is_service;
    ItemType reads;
  };
  // Exact lower-case "service", "goods" and "raw" win over the flag, as do "Goods", "Service" and
  // "Raw material". "Raw", "SERVICE", " service" and the empty text are not recognised, so
  // is_service decides. In every case is_service is read back to agree with the chosen type.
  const Case cases[] = {
      {"service", 0, ItemType::Service}, {"goods", 1, ItemType::Goods},  {"", 1, ItemType::Service},
      {"", 0, ItemType::Goods},          {"Raw", 0, ItemType::Goods},    {"Raw", 1, ItemType::Service},
      {"raw", 1, ItemType::Raw},         {"Raw material", 0, ItemType::Raw}, {"Goods", 1, ItemType::Goods},
      {"Service", 0, ItemType::Service}, {"SERVICE", 0, ItemType::Goods}, {" service", 0, ItemType::Goods},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item_type) + "/" + std::to_string(c.is_service));
    ASSERT_TRUE(db.execute("INSERT INTO products (name, is_service, item_type) VALUES ('x', ?1, ?2)", c.is_service,
                           c.item_type));
    auto p = get_product(db, db.last_insert_rowid());
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->item_type, c.reads);
    EXPECT_EQ(p->is_service, c.reads == ItemType::Service);
  }
}

TEST_F(ProductsTest, UnreadableStockFiguresReadAsZeroButOtherColumnsFail) {
  int64_t id = add("Cement");
  // Unreadable stock quantity and reorder level texts or blobs read as 0 instead of failing.
  ASSERT_TRUE(db.execute("UPDATE products SET stock_qty = 'lots', reorder_level = X'01' WHERE id = ?1", id));
  auto p = get_product(db, id);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->stock_qty, 0);
  EXPECT_EQ(p->reorder_level, 0);

  // A text unit price fails the read, with the message naming column index 5.
  ASSERT_TRUE(db.execute("UPDATE products SET unit_price = 'free' WHERE id = ?1", id));
  auto bad = get_product(db, id);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().rfind("Invalid column type TEXT at index 5", 0), 0u) << bad.error();
  EXPECT_FALSE(list_products(db, ""));  // one unreadable row fails the whole list
}

TEST_F(ProductsTest, SaveWritesTheItemTypeAndTheFlagFromIt) {
  Product p = Product::make();
  p.name = "Installation";
  p.item_type = ItemType::Service;
  // A save derives is_service from item_type, so this false flag is overwritten with 1.
  p.is_service = false;  // the record's flag is not what is written
  int64_t id = add(p);
  EXPECT_EQ(stored(id, "item_type || '/' || is_service"), "service/1");

  // Setting the id makes the next saves updates of the same row.
  p.id = id;
  p.item_type = ItemType::Goods;
  p.is_service = true;
  ASSERT_TRUE(save_product(db, p));
  EXPECT_EQ(stored(id, "item_type || '/' || is_service"), "goods/0");
  p.item_type = ItemType::Raw;
  ASSERT_TRUE(save_product(db, p));
  EXPECT_EQ(stored(id, "item_type || '/' || is_service"), "raw/0");
}

TEST_F(ProductsTest, BarcodesAreTrimmedUniqueWhenSetAndLookedUpExactly) {
  int64_t rice = add("Rice", "  ABC-123\t");
  EXPECT_EQ(stored(rice, "barcode"), "ABC-123");
  // A barcode of only whitespace trims to empty, so it causes no uniqueness clash.
  int64_t spaces = add("Blank one", " \t ");
  EXPECT_EQ(stored(spaces, "barcode"), "");
  add("Blank two", "");  // empty barcodes may repeat

  // A new product (with an opening stock) and an existing one taking the code: both refused,
  // naming the code and its owner, with no row and no stock movement written.
  const auto rows_before = rows("products");
  const auto stock_before = rows("warehouse_stock");
  Product fresh = Product::make();
  fresh.name = "Copy";
  // Both clashing codes differ from "ABC-123" only by surrounding spaces, which trimming removes
  // before the uniqueness check.
  fresh.barcode = " ABC-123";
  fresh.stock_qty = 5;
  Product renamed = Product::make();
  renamed.id = spaces;
  renamed.name = "Blank one";
  renamed.barcode = "ABC-123 ";
  for (const Product& p : {fresh, renamed}) {
    SCOPED_TRACE(p.name);
    auto dup = save_product(db, p, StockQty::Typed);
    ASSERT_FALSE(dup);
    EXPECT_EQ(dup.error(), "Barcode ABC-123 is already used by Rice.");
    EXPECT_EQ(rows("products"), rows_before);
    EXPECT_EQ(rows("warehouse_stock"), stock_before);
  }
  // Re-saving Rice with its own barcode is not a clash with itself.
  Product same = *get_product(db, rice);  // its own code is no clash
  EXPECT_TRUE(save_product(db, same));
  // "abc-123" is accepted next to "ABC-123", so uniqueness is case-sensitive.
  int64_t lower = add("Lower", "abc-123");  // case counts in the index too

  struct Case {
    const char* scan;
    int64_t found;  // 0: none
  };
  // Scans are trimmed of whitespace, including CR and LF, and then matched whole and
  // case-sensitively. A prefix finds nothing, and "%" and "_" are taken literally.
  const Case cases[] = {
      {"ABC-123", rice}, {"ABC-123\n", rice}, {"\r\n ABC-123 \r\n", rice}, {"abc-123", lower},
      {"Abc-123", 0},    {"ABC-12", 0},       {"ABC%", 0},                 {"ABC-12_", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scan);
    auto found = find_product_by_barcode(db, c.scan);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->has_value() ? (*found)->id : 0, c.found);
  }
}

TEST_F(ProductsTest, BlankScanDoesNotTouchTheDatabase) {
  add("Rice", "ABC");
  // With the connection closed, success for the blank scans shows they return no match without
  // querying.
  db.close();  // any read would now fail
  // U+3000 counts as blank here, along with ASCII whitespace.
  for (const char* scan : {"", " ", "\t\r\n", "\u3000"}) {
    auto found = find_product_by_barcode(db, scan);
    ASSERT_TRUE(found) << found.error();
    EXPECT_FALSE(found->has_value());
  }
  EXPECT_FALSE(find_product_by_barcode(db, "ABC"));
}

TEST_F(ProductsTest, SearchBindsTheTextUnchangedAndListsByNameIgnoringCase) {
  Product p = Product::make();
  p.name = "zinc sheet";
  p.hsn_sac = "7905";
  add(p);
  p.name = "Apple juice";
  p.hsn_sac = "2009";
  p.description = "Cold PRESSED";
  add(p);
  add("bread", "8901000055");
  add("Cement 50%", "");

  // Names are ordered ignoring case, so "bread" falls between "Apple juice" and "Cement 50%".
  EXPECT_EQ(names(""), (std::vector<std::string>{"Apple juice", "bread", "Cement 50%", "zinc sheet"}));
  struct Case {
    const char* search;
    std::vector<std::string> found;
  };
  // The search matches name, description, HSN/SAC and barcode. In "0%" the "%" is a wildcard, so
  // any product with a 0 anywhere matches: 2009, 8901000055, "Cement 50%" and 7905.
  const Case cases[] = {
      {"0000", {"bread"}},                 // part of a barcode
      {"pressed", {"Apple juice"}},        // description, ASCII case folded
      {"79", {"zinc sheet"}},              // HSN/SAC
      {"ZINC", {"zinc sheet"}},
      {"0%", {"Apple juice", "bread", "Cement 50%", "zinc sheet"}},  // "%" inside is a wildcard
      {"b_e", {"bread"}},
      {" bread", {}},                      // not trimmed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(names(c.search), c.found);
  }
}

TEST_F(ProductsTest, UpdateOfADeletedProductIsRefused) {
  int64_t id = add("Old");
  ASSERT_TRUE(delete_product(db, id));
  // Deleting an id that has no row succeeds.
  ASSERT_TRUE(delete_product(db, id));  // nothing there: still fine
  Product p = Product::make();
  p.id = id;
  p.name = "Old";
  auto saved = save_product(db, p);
  ASSERT_FALSE(saved);
  // The update is refused instead of inserting a new row, so the table stays empty.
  EXPECT_EQ(saved.error(), "Product no longer exists.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 0);
}

TEST_F(ProductsTest, SaveIsOneTransaction) {
  int64_t id = add("Steady");
  auto before = rows("products");
  // The stock total is written after the row; its failure must take the row back with it.
  abort_on("UPDATE OF stock_qty ON products");
  Product fresh = Product::make();
  fresh.name = "New";
  fresh.stock_qty = 3;  // opening stock, so the total is written
  EXPECT_EQ(save_product(db, fresh).error(), "forced failure");
  Product changed = *get_product(db, id);
  changed.name = "Renamed";
  changed.stock_qty = 5;
  // The same failure must also undo the rename of an existing product.
  EXPECT_EQ(save_product(db, changed, StockQty::Typed).error(), "forced failure");
  stop_aborting();
  EXPECT_EQ(rows("products"), before);
  EXPECT_FALSE(db.in_transaction());
}

TEST_F(ProductsTest, DeletionTakesStockAndPricesAndLeavesDocumentLines) {
  int64_t id = add("Rice");
  auto wh = default_warehouse_id(db);
  ASSERT_TRUE(wh) << wh.error();
  // Customer 1, supplier 1, invoice 1 and quotation 1 exist so that the price and line rows below
  // can refer to them.
  ASSERT_TRUE(db.exec_batch(
      "INSERT INTO customers (name) VALUES ('C'); INSERT INTO suppliers (name) VALUES ('S');"
      "INSERT INTO invoices (invoice_no, invoice_date) VALUES ('INV-0001', '2025-01-01');"
      "INSERT INTO quotations (quote_no, quote_date, valid_until) VALUES ('QT-0001', '2025-01-01', '2025-02-01');"));
  ASSERT_TRUE(db.execute("INSERT INTO warehouse_stock (warehouse_id, product_id, qty) VALUES (?1, ?2, 7)", *wh, id));
  ASSERT_TRUE(db.execute("INSERT INTO customer_prices (customer_id, product_id, unit_price) VALUES (1, ?1, 9)", id));
  ASSERT_TRUE(db.execute("INSERT INTO supplier_prices (supplier_id, product_id, unit_price) VALUES (1, ?1, 8)", id));
  ASSERT_TRUE(db.execute(
      "INSERT INTO invoice_items (invoice_id, product_id, description, line_total) VALUES (1, ?1, 'Rice', 105)", id));
  ASSERT_TRUE(db.execute("INSERT INTO quotation_items (quote_id, product_id, description) VALUES (1, ?1, 'Rice')", id));

  ASSERT_TRUE(delete_product(db, id));
  // Warehouse stock and both kinds of price row go with the product.
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM customer_prices") + count("SELECT COUNT(*) FROM supplier_prices"), 0);
  // The invoice line stays, with product_id set to NULL and its description and total unchanged.
  EXPECT_EQ(column("SELECT COALESCE(product_id, 'none') || '|' || description || '|' || line_total FROM invoice_items"),
            std::vector<std::string>{"none|Rice|105.0"});
  // The quotation line still holds the deleted product's id.
  EXPECT_EQ(count("SELECT product_id FROM quotation_items"), id);
}

TEST_F(ProductsTest, CategoriesListTopLevelFirstThenByParentId) {
  int64_t zinc = add_category("Zinc");
  int64_t apple = add_category("apple");
  add_category("Pears", apple);
  add_category("beans", zinc);
  auto list = list_categories(db);
  ASSERT_TRUE(list) << list.error();
  std::vector<std::string> got;
  for (const auto& c : *list) got.push_back(c.name + "/" + std::to_string(c.parent_id));
  // Top-level categories come first, ordered by name ignoring case, then subcategories by parent
  // id. zinc was created first, so its smaller id puts beans before Pears.
  EXPECT_EQ(got, (std::vector<std::string>{"apple/0", "Zinc/0", "beans/" + std::to_string(zinc),
                                           "Pears/" + std::to_string(apple)}));
}

TEST_F(ProductsTest, CategoryNamesAreTrimmedAndRequired) {
  int64_t id = add_category("  Spices \t");
  EXPECT_EQ(column("SELECT name FROM categories"), std::vector<std::string>{"Spices"});
  for (const char* blank : {"", "   ", "\t\n"}) {
    auto r = save_category(db, Category{0, blank, 0});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Category name is required.");
    // Blank names are refused both for a new category and for an update.
    EXPECT_EQ(save_category(db, Category{id, blank, 0}).error(), "Category name is required.");
  }
  // Parent 77 names no category but is stored unchanged.
  EXPECT_EQ(save_category(db, Category{id, "Masala", 77}).value_or(0), id);  // parent stored as given
  EXPECT_EQ(column("SELECT name || '/' || parent_id FROM categories"), std::vector<std::string>{"Masala/77"});
  // Updating an id with no row is refused, and no row is added.
  auto gone = save_category(db, Category{id + 1, "Ghost", 0});
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "Category no longer exists.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 1);
}

TEST_F(ProductsTest, CategoryDeletionRefusesInOrderThenRemoves) {
  int64_t top = add_category("Food");
  int64_t sub = add_category("Grain", top);
  Product p = Product::make();
  p.name = "Rice";
  p.category_id = top;
  int64_t rice = add(p);

  // The subcategory check comes before the product check.
  EXPECT_EQ(delete_category(db, top).error(), "Remove subcategories first.");  // even though products use it
  ASSERT_TRUE(delete_category(db, sub));
  EXPECT_EQ(delete_category(db, top).error(), "Category is used by products.");
  p = *get_product(db, rice);
  p.category_id = std::nullopt;
  // A product that names the category as its subcategory also blocks deletion.
  p.subcategory_id = top;  // named as sub-category counts too
  ASSERT_TRUE(save_product(db, p));
  EXPECT_EQ(delete_category(db, top).error(), "Category is used by products.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 1);

  p.subcategory_id = std::nullopt;
  ASSERT_TRUE(save_product(db, p));
  // A forced failure of the delete leaves the category in place.
  abort_on("DELETE ON categories");
  EXPECT_EQ(delete_category(db, top).error(), "forced failure");
  stop_aborting();
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 1);
  ASSERT_TRUE(delete_category(db, top));
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 0);
  // Deleting a category that is already gone succeeds.
  ASSERT_TRUE(delete_category(db, top));  // nothing there: still fine
}

}  // namespace
}  // namespace qv
