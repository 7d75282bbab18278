/*
 * Reads and writes the catalogue: products, and a two-level category tree. Every product read (by
 * id, by search, by barcode) maps kProductSelect rows through read_product_row. save_product
 * checks the figures and refuses a barcode that another product holds, then inserts or updates in
 * one transaction. Neither its INSERT nor its UPDATE writes stock_qty, so the stock total changes
 * only through set_stock_total. Category saves and deletes run their sub-category and product-use
 * checks inside the same transaction as the write.
 */
#include "db/products.h"

#include <string>

#include "db/number_checks.h"
#include "db/stock.h"
#include "platform/text.h"

namespace qv {

Result<Product> read_product_row(const Stmt& st) {
  // The item type needs the is_service flag beside it, so those two come first.
  RowReader kind(st, 7);
  bool service_flag = kind.flag();
  std::string type_text = kind.text();
  if (kind.error()) return fail(*kind.error());

  RowReader r(st);
  Product p;
  p.id = r.i64();
  p.name = r.text();
  p.description = r.text();
  p.hsn_sac = r.text();
  p.unit = r.text();
  p.unit_price = r.real();
  p.gst_rate = r.real();
  // Skips columns 7 and 8, which the first reader already took.
  r.skip(2);
  p.barcode = r.text();
  p.category_id = r.opt_i64();
  p.subcategory_id = r.opt_i64();
  p.category_name = r.text();
  p.subcategory_name = r.text();
  p.stock_qty = r.real_or(0);
  p.reorder_level = r.real_or(0);
  if (r.error()) return fail(*r.error());
  // The type is parsed only after both readers succeeded, and is_service is recomputed from it, so
  // the two Product fields always agree whatever the stored column held.
  p.item_type = parse_item_type(type_text, service_flag);
  p.is_service = p.item_type == ItemType::Service;
  return p;
}

Result<Product> get_product(Db& db, int64_t id) {
  QV_TRY(st, db.query_row(std::string(kProductSelect) + "WHERE p.id = ?1", id));
  return read_product_row(st);
}

Result<std::vector<Product>> list_products(Db& db, std::string_view search) {
  // A search of "rod" becomes "%rod%". A % or _ typed in the search still acts as a wildcard, and
  // an empty search gives "%%", which matches every non-null value.
  std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string(kProductSelect) +
                            "WHERE p.name LIKE ?1 OR p.hsn_sac LIKE ?1 OR p.description LIKE ?1 "
                            "OR COALESCE(p.barcode,'') LIKE ?1 ORDER BY p.name COLLATE NOCASE",
                        pattern));
  std::vector<Product> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(p, read_product_row(row));
    out.push_back(std::move(p));
    return {};
  }));
  return out;
}

Result<std::optional<Product>> find_product_by_barcode(Db& db, std::string_view scanned) {
  std::string code = trim(scanned);
  if (code.empty()) return std::optional<Product>{};
  // query_row is not unwrapped with QV_TRY, so that kNoRows can become an empty optional while any
  // other error is still passed on.
  auto st = db.query_row(std::string(kProductSelect) + "WHERE p.barcode = ?1 LIMIT 1", code);
  if (!st) {
    if (st.error() == kNoRows) return std::optional<Product>{};
    return fail(st.error());
  }
  QV_TRY(p, read_product_row(*st));
  return std::optional<Product>{std::move(p)};
}

Result<int64_t> save_product(Db& db, const Product& p, StockQty stock) {
  // The numbers are checked before the transaction begins, so a bad figure is refused with nothing
  // started.
  QV_CHECK(check_number("Price", p.unit_price));
  QV_CHECK(check_number("GST rate", p.gst_rate));
  QV_CHECK(check_number("Stock quantity", p.stock_qty));
  QV_CHECK(check_number("Reorder level", p.reorder_level));
  // Trimming before both the duplicate check and the write means " 8901234 " and "8901234" count
  // as the same code.
  const std::string barcode = trim(p.barcode);
  const bool service = p.item_type == ItemType::Service;
  const std::string_view type_text = to_text(p.item_type);
  QV_TRY(txn, Txn::begin(db));
  // The unique index would refuse it too, but in words that name neither the code nor its owner.
  if (!barcode.empty()) {
    // The id <> ?2 condition keeps a product from colliding with its own barcode when it is
    // updated.
    QV_TRY(owner, db.prepare("SELECT name FROM products WHERE barcode = ?1 AND id <> ?2 LIMIT 1", barcode, p.id));
    QV_TRY(found, owner.step());
    if (found) {
      QV_TRY(name, owner.col_text(0));
      return fail("Barcode " + barcode + " is already used by " + name + ".");
    }
  }
  int64_t id = p.id;
  if (id != 0) {
    // stock_qty is left out on purpose; see the set_stock_total call below.
    QV_TRY(changed, db.execute("UPDATE products SET name=?1, description=?2, hsn_sac=?3, unit=?4, unit_price=?5, "
                               "gst_rate=?6, is_service=?7, item_type=?8, barcode=?9, category_id=?10, "
                               "subcategory_id=?11, reorder_level=?12 WHERE id=?13",
                               p.name, p.description, p.hsn_sac, p.unit, p.unit_price, p.gst_rate, service,
                               type_text, barcode, p.category_id, p.subcategory_id, p.reorder_level, id));
    // No row matched, so the product was deleted meanwhile; returning before the commit leaves
    // nothing written.
    if (changed == 0) return fail("Product no longer exists.");
  } else {
    QV_CHECK(db.execute("INSERT INTO products (name, description, hsn_sac, unit, unit_price, gst_rate, is_service, "
                        "item_type, barcode, category_id, subcategory_id, reorder_level) "
                        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)",
                        p.name, p.description, p.hsn_sac, p.unit, p.unit_price, p.gst_rate, service, type_text,
                        barcode, p.category_id, p.subcategory_id, p.reorder_level));
    id = db.last_insert_rowid();
  }
  // The total follows the movements; an opening stock or a typed total moves through them.
  if (p.id == 0 || stock == StockQty::Typed) QV_CHECK(set_stock_total(db, id, p.stock_qty));
  QV_CHECK(txn.commit());
  return id;
}

Result<void> delete_product(Db& db, int64_t id) {
  // A missing id deletes zero rows and still returns success.
  QV_CHECK(db.execute("DELETE FROM products WHERE id = ?1", id));
  return {};
}

Result<std::vector<Category>> list_categories(Db& db) {
  // Top-level rows carry parent_id 0, so ordering by parent_id first puts them ahead of every
  // sub-category.
  QV_TRY(st, db.prepare("SELECT id, name, parent_id FROM categories ORDER BY parent_id, name COLLATE NOCASE"));
  std::vector<Category> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    Category c;
    c.id = r.i64();
    c.name = r.text();
    c.parent_id = r.i64();
    if (r.error()) return fail(*r.error());
    out.push_back(std::move(c));
    return {};
  }));
  return out;
}

Result<int64_t> save_category(Db& db, const Category& c) {
  const std::string name = trim(c.name);
  if (name.empty()) return fail("Category name is required.");
  if (c.id != 0) {
    // A category that has sub-categories stays at the top: under a parent it would make a
    // third level that no picker offers. The check and the update see the same data.
    QV_TRY(txn, Txn::begin(db));
    // Only a move under a parent is checked: a category with 2 sub-categories can be renamed, but
    // it cannot be given a parent.
    if (c.parent_id != 0) {
      QV_TRY(children, db.query_int("SELECT COUNT(*) FROM categories WHERE parent_id = ?1", c.id));
      if (children > 0) return fail("Remove subcategories first.");
    }
    QV_TRY(changed, db.execute("UPDATE categories SET name=?1, parent_id=?2 WHERE id=?3", name, c.parent_id, c.id));
    if (changed == 0) return fail("Category no longer exists.");
    QV_CHECK(txn.commit());
    return c.id;
  }
  // A new category has no sub-categories yet, so the insert needs neither the check nor a
  // transaction.
  QV_CHECK(db.execute("INSERT INTO categories (name, parent_id) VALUES (?1, ?2)", name, c.parent_id));
  return db.last_insert_rowid();
}

Result<void> delete_category(Db& db, int64_t id) {
  // The checks and the delete see the same data.
  QV_TRY(txn, Txn::begin(db));
  // Sub-categories are checked first, so a category with both sub-categories and products gets
  // "Remove subcategories first.".
  QV_TRY(children, db.query_int("SELECT COUNT(*) FROM categories WHERE parent_id = ?1", id));
  if (children > 0) return fail("Remove subcategories first.");
  QV_TRY(used, db.query_int("SELECT COUNT(*) FROM products WHERE category_id = ?1 OR subcategory_id = ?1", id));
  if (used > 0) return fail("Category is used by products.");
  QV_CHECK(db.execute("DELETE FROM categories WHERE id = ?1", id));
  return txn.commit();
}

}  // namespace qv
