#pragma once
// The catalogue: products with their barcodes, and the category tree that groups them.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/product.h"

namespace qv {

// The product column list with its category names; reads of products elsewhere (low stock,
// stock summaries) append their own WHERE/ORDER and map rows with read_product_row.
inline constexpr const char* kProductSelect =
    "SELECT p.id, p.name, p.description, p.hsn_sac, p.unit, p.unit_price, p.gst_rate, p.is_service, "
    "COALESCE(p.item_type,'goods'), COALESCE(p.barcode,''), p.category_id, p.subcategory_id, "
    "COALESCE(c.name,''), COALESCE(s.name,''), COALESCE(p.stock_qty,0), COALESCE(p.reorder_level,0) "
    "FROM products p LEFT JOIN categories c ON c.id = p.category_id "
    "LEFT JOIN categories s ON s.id = p.subcategory_id ";

// Maps one row of kProductSelect. The item type accepts the stored text or the label and
// falls back on the is_service column; is_service is then derived from the item type.
[[nodiscard]] Result<Product> read_product_row(const Stmt& st);

// One product; "Query returned no rows" when the id has none.
[[nodiscard]] Result<Product> get_product(Db& db, int64_t id);
// Products whose name, HSN/SAC, description or barcode contains the search text (LIKE,
// unescaped; empty lists all), by name ignoring ASCII case.
[[nodiscard]] Result<std::vector<Product>> list_products(Db& db, std::string_view search);
// The product whose barcode is exactly the trimmed scan (case counts, no wildcards); none for
// a blank scan (no read) or no match.
[[nodiscard]] Result<std::optional<Product>> find_product_by_barcode(Db& db, std::string_view scanned);
// Inserts (id 0) and returns the new id, or updates the row, refusing an id with no row. The
// barcode is stored trimmed; a non-empty barcode another product has is refused with
// "Barcode 8901234 is already used by Steel Rod." and nothing is stored. is_service is written from the item type.
//
// A new product's stock_qty is its opening stock. On an existing product the stock changes
// only when `stock` says the figure was typed: the default warehouse then takes the difference
// to the stored total. A record read before a sale or a purchase carries a stale total, and
// writing that back would create or destroy stock that the movements account for.
enum class StockQty { AsRead, Typed };
[[nodiscard]] Result<int64_t> save_product(Db& db, const Product& p, StockQty stock = StockQty::AsRead);
// Removes the product; its stock rows and party prices go with it (foreign keys).
[[nodiscard]] Result<void> delete_product(Db& db, int64_t id);

// Top-level categories by name, then sub-categories grouped by parent id, by name.
[[nodiscard]] Result<std::vector<Category>> list_categories(Db& db);
// Stores the trimmed name ("Category name is required." when blank) and the parent id as given.
// An update refuses a parent for a category that has sub-categories ("Remove subcategories
// first.") and an id with no row ("Category no longer exists.").
[[nodiscard]] Result<int64_t> save_category(Db& db, const Category& c);
// Refuses a category with sub-categories, then one that products use; otherwise removes it.
[[nodiscard]] Result<void> delete_category(Db& db, int64_t id);

}  // namespace qv
