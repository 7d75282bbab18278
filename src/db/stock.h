#pragma once
// Stock per warehouse and product. Every movement goes through add_stock, which also keeps the
// product's stock_qty equal to its sum over all warehouses. Quantities may go negative; only a
// transfer refuses to take out more than its source holds.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/line_item.h"

namespace qv {

// One product's stock in one warehouse (or, in the period summary, over all of them).
struct StockRow {
  int64_t product_id = 0;
  std::string product_name;
  std::string item_type;  // as stored; "goods" when the product has none
  std::string unit;
  double qty = 0;
  std::string category_name;  // empty without a category
  int64_t warehouse_id = 0;
  std::string warehouse_name;
};

// Moves a signed quantity into the product's row of the warehouse and sets the product's
// total to its new sum. One transaction: a failure leaves both as they were.
[[nodiscard]] Result<void> add_stock(Db& db, int64_t warehouse_id, int64_t product_id, double qty);

// Moves every line's quantity times the factor (+1 in, -1 out) into the warehouse (below 1:
// the default one). Lines without a product, services and lines whose product was deleted
// move nothing. All lines move or none.
[[nodiscard]] Result<void> apply_line_stock(Db& db, std::span<const LineItem> lines, double factor,
                                            int64_t warehouse_id);

// Moves a positive quantity between two stored warehouses, refusing more than the source
// holds (beyond 0.0001). Nothing moves unless both movements succeed.
[[nodiscard]] Result<void> transfer_stock(Db& db, int64_t product_id, int64_t from_warehouse,
                                          int64_t to_warehouse, double qty);

// The product's quantity in the warehouse, 0 without a row; a failed read is returned.
[[nodiscard]] Result<double> read_warehouse_qty(Db& db, int64_t warehouse_id, int64_t product_id);
// The same for editors that only show it: a failed read shows as 0.
[[nodiscard]] double warehouse_qty(Db& db, int64_t warehouse_id, int64_t product_id);
// Brings the product's total to `wanted` when it differs from the stored total by more than
// 0.0001, by moving the difference into the default warehouse, so the total stays the sum over
// warehouses. Services are left alone. For the product save: opening stock, typed corrections.
[[nodiscard]] Result<void> set_stock_total(Db& db, int64_t product_id, double wanted);
// The product's sum over all warehouses.
[[nodiscard]] Result<double> stock_over_warehouses(Db& db, int64_t product_id);

// Every goods and raw-material product with its quantity in the warehouse (0 included), by
// name ignoring ASCII case. An id with no warehouse gives an empty list.
[[nodiscard]] Result<std::vector<StockRow>> warehouse_stock_list(Db& db, int64_t warehouse_id);

}  // namespace qv
