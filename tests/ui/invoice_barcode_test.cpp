// Barcode entry in the invoice editor, typed into the real field with Enter as a scanner does.
#include <gtest/gtest.h>

#include <string>

#include "db/parties.h"
#include "db/products.h"
#include "ui/invoice_desk.h"
#include "ui/invoices/invoice_editor.h"

namespace qv::test {
namespace {

// The id of the barcode text field, used both for typing into it and for checking focus.
constexpr const char* kField = "invoice_barcode_code";

class InvoiceBarcodeTest : public InvoiceDesk {
 protected:
  // Types the code into the field; true sends Enter after it, as a scanner does.
  bool scan(std::string_view code) { return h.type(kField, code, true); }
};

TEST_F(InvoiceBarcodeTest, TheFirstScanFillsTheBlankLineAndTheNextAddsOneMore) {
  start_new_invoice();
  // The padding around the code is trimmed. The new invoice's one blank line is filled rather than
  // a second added, with quantity 1 at the product's rate of 250.
  ASSERT_TRUE(scan("  " + std::string(kBarcode) + " "));
  ASSERT_EQ(s().form.items.size(), 1u);
  const LineItem& line = s().form.items[0];
  EXPECT_EQ(line.product_id, product_id);
  EXPECT_EQ(line.description, kProduct);
  EXPECT_EQ(line.hsn_sac, "7214");
  EXPECT_DOUBLE_EQ(line.quantity, 1);
  EXPECT_DOUBLE_EQ(line.unit_price, kRate);
  EXPECT_DOUBLE_EQ(s().form.taxable_total, kRate);
  EXPECT_TRUE(h.shows("Added: Steel Rod"));
  EXPECT_EQ(s().barcode_text, "");
  EXPECT_EQ(value_of(kField), "");

  // Scanning the same product again raises that line to 2 instead of adding a line, so the taxable
  // total becomes 500.
  ASSERT_TRUE(scan(kBarcode));
  ASSERT_EQ(s().form.items.size(), 1u);
  EXPECT_DOUBLE_EQ(s().form.items[0].quantity, 2);
  EXPECT_DOUBLE_EQ(s().form.taxable_total, 2 * kRate);
  EXPECT_TRUE(h.shows("+1 × Steel Rod"));
}

// A scanner types its code and Enter into whatever has the keyboard: after the first scan the
// field must still hold it, so the second lands there without a click.
TEST_F(InvoiceBarcodeTest, TheFieldKeepsTheKeyboardForTheNextScan) {
  start_new_invoice();
  ASSERT_TRUE(h.focus(kField));
  // keys() goes to whatever holds the keyboard, not to a field by id, so the second scan lands in
  // the field only if the field kept focus after the first.
  h.keys(kBarcode, true);
  EXPECT_TRUE(h.shows("Added: Steel Rod"));
  EXPECT_TRUE(h.has_keyboard(kField));
  h.keys(kBarcode, true);
  ASSERT_EQ(s().form.items.size(), 1u);
  EXPECT_DOUBLE_EQ(s().form.items[0].quantity, 2);
  EXPECT_TRUE(h.has_keyboard(kField));
}

TEST_F(InvoiceBarcodeTest, CodesWithoutAProductOnlyEmptyTheField) {
  start_new_invoice();
  struct Case {
    const char* typed;
    const char* error;  // "" = none
  };
  // The cases are an unknown code, a blank code (which empties the field without an error) and a
  // code with a trailing letter. None of them touches the single blank line.
  for (const Case& c : {Case{"  4000 ", "No product with barcode “4000”."}, Case{"   ", ""},
                        Case{"8901234567890X", "No product with barcode “8901234567890X”."}}) {
    SCOPED_TRACE(c.typed);
    // The error is cleared and a frame drawn before each case, so the expected error comes from
    // this scan alone.
    s().error.clear();
    h.settle();
    ASSERT_TRUE(scan(c.typed));
    EXPECT_EQ(s().error, c.error);
    EXPECT_EQ(s().barcode_text, "");
    EXPECT_EQ(s().flash, "");
    ASSERT_EQ(s().form.items.size(), 1u);
    EXPECT_FALSE(s().form.items[0].product_id.has_value());
  }
  // A good scan afterwards clears the error line.
  ASSERT_TRUE(scan("4000"));
  ASSERT_TRUE(scan(kBarcode));
  EXPECT_EQ(s().error, "");
  EXPECT_TRUE(h.shows("Added: Steel Rod"));
}

TEST_F(InvoiceBarcodeTest, ANewProductGetsItsOwnLineAtTheCustomersSpecialPrice) {
  Product bolt;
  bolt.name = "Hex Bolt";
  bolt.unit_price = 4;
  ASSERT_TRUE(save_product(h.db(), bolt));
  // The customer's special price of 199 replaces the product's rate of 250 on any line added for
  // that customer.
  ASSERT_TRUE(set_customer_price(h.db(), customer_id, product_id, 199));
  start_new_invoice();
  ASSERT_TRUE(h.choose("inv_customer", kCustomer));
  ASSERT_TRUE(h.choose("prod_pick_0", "Hex Bolt"));
  ASSERT_TRUE(h.type("inv_qty_0", "5"));

  // Typed and added with the button instead of Enter.
  ASSERT_TRUE(h.type(kField, kBarcode));
  EXPECT_EQ(s().barcode_text, kBarcode);
  ASSERT_TRUE(h.click("Add"));
  ASSERT_EQ(s().form.items.size(), 2u);
  EXPECT_EQ(s().form.items[0].description, "Hex Bolt");
  EXPECT_DOUBLE_EQ(s().form.items[0].quantity, 5);
  const LineItem& added = s().form.items[1];
  EXPECT_EQ(added.product_id, product_id);
  EXPECT_DOUBLE_EQ(added.unit_price, 199);
  EXPECT_DOUBLE_EQ(added.quantity, 1);
  // The bolt line is already described, so the scan adds a second line: 5 × 4 + 199 = 219.
  EXPECT_DOUBLE_EQ(s().form.taxable_total, 5 * 4 + 199);
  EXPECT_TRUE(h.shows("Added: Steel Rod"));
  EXPECT_EQ(s().barcode_text, "");
}

TEST_F(InvoiceBarcodeTest, AReadOnlyInvoiceHasNoBarcodeRow) {
  start_new_invoice();
  EXPECT_NE(h.find_id(kField), nullptr);
  EXPECT_TRUE(h.shows("Scan barcode"));
  fill_goods_line(1);
  ASSERT_TRUE(h.click("Finalize Invoice"));
  // Once finalized, the invoice is read-only and neither the field nor its caption is drawn.
  EXPECT_EQ(h.find_id(kField), nullptr);
  EXPECT_FALSE(h.shows("Scan barcode"));
}

}  // namespace
}  // namespace qv::test
