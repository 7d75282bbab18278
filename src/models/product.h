#pragma once
// The catalogue: products (goods, raw material, services) and the category tree.
// A default-constructed Product is the one the products screen starts from.
#include <string>

#include "models/enums.h"
#include "models/ids.h"

namespace qv {

struct Product {
  Id id = 0;
  std::string name;
  std::string description;  // searched, but document lines take the name
  std::string hsn_sac;
  std::string unit = "Nos";
  double unit_price = 0;
  double gst_rate = 18;
  bool is_service = false;  // derived: true exactly when item_type is Service
  ItemType item_type = ItemType::Goods;
  std::string barcode;  // empty = none
  OptionalId category_id;
  OptionalId subcategory_id;
  std::string category_name;     // read only
  std::string subcategory_name;  // read only
  double stock_qty = 0;          // total over all warehouses, kept by the stock movements
  double reorder_level = 0;      // 0 = no low-stock alert

  [[nodiscard]] static Product make() { return Product{}; }
  friend bool operator==(const Product&, const Product&) = default;
};

struct Category {
  Id id = 0;
  std::string name;
  Id parent_id = 0;  // 0 = top level
  friend bool operator==(const Category&, const Category&) = default;
};

}  // namespace qv
