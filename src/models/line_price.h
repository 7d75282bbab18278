#pragma once
// The rate a line takes when a product is picked or scanned onto it: the product's catalogue
// rate, replaced by the party's stored price when one exists (a customer's special selling
// price on sales documents, a supplier's purchase cost on purchase documents). The caller
// looks the stored price up; a failed or empty lookup is passed as none.
#include <cstddef>
#include <optional>

#include "models/product.h"

namespace qv {

[[nodiscard]] inline double picked_line_price(const Product& product, std::optional<double> party_price) {
  return party_price.value_or(product.unit_price);
}

// Fills line `index` of any document kind from the product at the picked price, and
// recalculates as the kind's own apply_product does. No change past the end.
template <class Document>
void apply_product_pick(Document& doc, std::size_t index, const Product& product, std::optional<double> party_price) {
  if (!party_price) {
    doc.apply_product(index, product);
    return;
  }
  Product priced = product;
  priced.unit_price = picked_line_price(product, party_price);
  doc.apply_product(index, priced);
}

}  // namespace qv
