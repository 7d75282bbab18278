#include "models/line_price.h"

#include <gtest/gtest.h>

#include "models/documents.h"

namespace qv {
namespace {

Product widget() {
  Product p;
  p.id = 7;
  p.name = "Widget";
  p.unit_price = 100;
  p.gst_rate = 18;
  return p;
}

// The rule holds for a kind that recalculates the whole document (invoice, bill) and for one
// that recalculates only the line (quotation, order).
template <class Document>
void check_pick(std::optional<double> party_price, double rate, double taxable) {
  Document doc = Document::make();
  doc.items[0].quantity = 2;
  apply_product_pick(doc, 0, widget(), party_price);
  EXPECT_EQ(doc.items[0].description, "Widget");
  EXPECT_DOUBLE_EQ(doc.items[0].unit_price, rate);
  EXPECT_DOUBLE_EQ(doc.items[0].taxable_amount, taxable);
  apply_product_pick(doc, 5, widget(), party_price);  // past the end: nothing happens
  EXPECT_EQ(doc.items.size(), 1u);
}

TEST(LinePrice, PartyPriceReplacesTheCatalogueRate) {
  struct Case {
    std::optional<double> party_price;
    double rate;
  };
  const Case cases[] = {{std::nullopt, 100}, {80, 80}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.party_price ? *c.party_price : -1);
    EXPECT_DOUBLE_EQ(picked_line_price(widget(), c.party_price), c.rate);
    check_pick<Invoice>(c.party_price, c.rate, 2 * c.rate);
    check_pick<PurchaseBill>(c.party_price, c.rate, 2 * c.rate);
    check_pick<Quotation>(c.party_price, c.rate, 2 * c.rate);
    check_pick<PurchaseOrder>(c.party_price, c.rate, 2 * c.rate);
  }
}

TEST(LinePrice, PickRecalculatesTheInvoiceTotals) {
  Invoice inv = Invoice::make();
  apply_product_pick(inv, 0, widget(), 50.0);
  EXPECT_DOUBLE_EQ(inv.taxable_total, 50);
  EXPECT_DOUBLE_EQ(inv.grand_total, 59);
}

}  // namespace
}  // namespace qv
