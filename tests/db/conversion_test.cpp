/*
 * Checks the conversion of quotations and delivery challans into draft invoices on a fixture with
 * customers and two stocked goods. A conversion issues the next invoice number, copies header,
 * discount and non-blank lines, and marks the source Converted. Failures are forced by temporary
 * abort triggers, and the full table dump from everything() must be identical before and after any
 * refusal or failure. Stock moves only later, when the invoice itself is saved as Finalized.
 */
#include "db/conversions_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/challans.h"
#include "db/invoices.h"
#include "db/quotations.h"
#include "document_fixture.h"
#include "models/money.h"

namespace qv::test {
namespace {

class ConversionTest : public DocumentTest {
 protected:
  // Saves a quotation with a 10% discount and three lines, one with a blank description and no
  // product. It is linked to a customer record only when a name is given.
  Quotation stored_quotation(QuotationStatus status = QuotationStatus::Draft, const std::string& customer = "Asha") {
    Quotation q = Quotation::make();
    q.customer_name = customer;
    if (!customer.empty()) q.customer_id = customer_named(customer);
    q.customer_state_code = "27";
    q.status = status;
    q.discount_percent = 10;
    q.items = {line(goods, 2, 100, "Bolt"), line(std::nullopt, 1, 50, "   "), line(goods2, 1, 100, "Nut")};
    auto id = save_quotation(db, q);
    EXPECT_TRUE(id) << id.error();
    return q;
  }
  // Saves a challan with three units of the first product at 100 and a vehicle number, which the
  // invoice is expected to carry over.
  DeliveryChallan stored_challan(ChallanStatus status = ChallanStatus::Draft, const std::string& customer = "Asha") {
    DeliveryChallan c = DeliveryChallan::make();
    c.customer_name = customer;
    if (!customer.empty()) c.customer_id = customer_named(customer);
    c.status = status;
    c.vehicle_no = "MH12AB1234";
    c.items = {line(goods, 3, 100, "Bolt")};
    auto id = save_challan(db, c);
    EXPECT_TRUE(id) << id.error();
    return c;
  }
  int64_t invoices() { return count("SELECT COUNT(*) FROM invoices"); }
  // Reads the next invoice number from business row 1; a conversion that succeeds moves it by one.
  int64_t counter() { return count("SELECT next_invoice_no FROM business WHERE id = 1"); }
  // Every table a conversion may touch, for "nothing changed" checks.
  std::vector<std::vector<std::string>> everything() {
    // The business row holds the invoice counter, and the stock tables would show any stock
    // movement.
    return {rows("invoices"),         rows("invoice_items"),  rows("quotations"),      rows("quotation_items"),
            rows("delivery_challans"), rows("challan_items"), rows("business"),        rows("warehouse_stock"),
            rows("products")};
  }
};

TEST_F(ConversionTest, AQuotationBecomesADraftInvoiceAndIsMarkedConverted) {
  Quotation q = stored_quotation();
  const auto stock = std::vector{rows("warehouse_stock"), rows("products")};
  auto id = convert_quotation_to_invoice(db, q.id);
  ASSERT_TRUE(id) << id.error();
  auto inv = get_invoice(db, *id);
  ASSERT_TRUE(inv) << inv.error();
  EXPECT_EQ(inv->invoice_no, "INV-0001");
  EXPECT_EQ(counter(), 2);
  EXPECT_EQ(inv->status, DocStatus::Draft);
  EXPECT_EQ(inv->customer_name, "Asha");
  EXPECT_EQ(inv->notes, "From quotation " + q.quote_no);
  EXPECT_DOUBLE_EQ(inv->discount_percent, 10);
  ASSERT_EQ(inv->items.size(), 2u);  // the blank line is left out
  EXPECT_EQ(inv->items[0].description, "Bolt");
  EXPECT_EQ(inv->items[1].description, "Nut");
  // The blank line's 50 is dropped: 2 x 100 + 1 x 100 = 300, less 10% is 270, plus 18% tax gives
  // 318.6.
  EXPECT_DOUBLE_EQ(inv->grand_total, round2(300 * 0.9 * 1.18));
  EXPECT_EQ((std::vector{rows("warehouse_stock"), rows("products")}), stock);

  auto back = get_quotation(db, q.id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->status, QuotationStatus::Converted);
  // The quotation's lines were written again: new ids, same order.
  ASSERT_EQ(back->items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Marking the quotation rewrites its lines, so ids change while order and text stay.
    EXPECT_NE(back->items[i].id, q.items[i].id);
    EXPECT_EQ(back->items[i].description, q.items[i].description);
  }

  const auto before = everything();
  // A converted quotation is refused with every table unchanged, so no second invoice or number is
  // made.
  auto again = convert_quotation_to_invoice(db, q.id);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "Quotation already converted or cancelled.");
  EXPECT_EQ(everything(), before);
}

TEST_F(ConversionTest, WhichSourcesConvert) {
  struct Case {
    const char* what;
    bool quotation;
    QuotationStatus qs;
    ChallanStatus cs;
    std::string customer;
    std::string refusal;  // empty: converts
  };
  // A draft quotation also converts, as the test above shows. A customer of only spaces or tabs
  // counts as missing.
  const Case cases[] = {
      {"sent quotation", true, QuotationStatus::Sent, {}, "Asha", ""},
      {"accepted quotation", true, QuotationStatus::Accepted, {}, "Asha", ""},
      {"cancelled quotation", true, QuotationStatus::Cancelled, {}, "Asha",
       "Quotation already converted or cancelled."},
      {"converted quotation", true, QuotationStatus::Converted, {}, "Asha",
       "Quotation already converted or cancelled."},
      {"quotation without customer", true, QuotationStatus::Draft, {}, " \t ", "Customer is required."},
      {"draft challan", false, {}, ChallanStatus::Draft, "Asha", ""},
      {"dispatched challan", false, {}, ChallanStatus::Dispatched, "Asha", ""},
      {"delivered challan", false, {}, ChallanStatus::Delivered, "Asha", ""},
      {"cancelled challan", false, {}, ChallanStatus::Cancelled, "Asha", "Challan already converted or cancelled."},
      {"challan without customer", false, {}, ChallanStatus::Draft, "   ", "Customer is required."},
      // The status is tested first.
      {"converted challan without customer", false, {}, ChallanStatus::Converted, "   ",
       "Challan already converted or cancelled."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case stores a fresh source, and the snapshot is taken after storing it, so only the
    // conversion's own effect is compared.
    const Id source = c.quotation ? stored_quotation(c.qs, c.customer).id : stored_challan(c.cs, c.customer).id;
    const auto before = everything();
    auto r = c.quotation ? convert_quotation_to_invoice(db, source) : convert_challan_to_invoice(db, source);
    if (c.refusal.empty()) {
      ASSERT_TRUE(r) << r.error();
      if (c.quotation) {
        EXPECT_EQ(get_quotation(db, source)->status, QuotationStatus::Converted);
      } else {
        EXPECT_EQ(get_challan(db, source)->status, ChallanStatus::Converted);
      }
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.refusal);
      EXPECT_EQ(everything(), before);
    }
  }

  for (bool quotation : {true, false}) {
    // A missing source id fails with the database's no-rows error instead of a conversion message.
    auto none = quotation ? convert_quotation_to_invoice(db, 4242) : convert_challan_to_invoice(db, 4242);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "Query returned no rows");
  }
}

TEST_F(ConversionTest, AChallanCarriesItsTransportAndMovesNoStockUntilTheInvoiceIsFinalized) {
  DeliveryChallan c = stored_challan(ChallanStatus::Delivered);
  const double before = qty(goods);
  auto id = convert_challan_to_invoice(db, c.id);
  ASSERT_TRUE(id) << id.error();
  // The conversion creates only a draft invoice, so the product's quantity is unchanged here.
  EXPECT_DOUBLE_EQ(qty(goods), before);
  auto inv = get_invoice(db, *id);
  ASSERT_TRUE(inv) << inv.error();
  EXPECT_EQ(inv->notes, "From delivery challan " + c.challan_no);
  EXPECT_EQ(inv->vehicle_no, "MH12AB1234");
  inv->status = DocStatus::Finalized;
  ASSERT_TRUE(save_invoice(db, *inv));
  // Finalizing the invoice is what takes the three challan units out of stock.
  EXPECT_DOUBLE_EQ(qty(goods), before - 3);
}

// The invoice and the marking of its source are one step: when the marking fails there is no
// invoice, no number is used up, and the source still converts exactly once.
TEST_F(ConversionTest, AFailedMarkingLeavesNoInvoice) {
  struct Case {
    bool quotation;
    const char* event;
  };
  // Each event fails at a different step of marking the source: the status update or the rewrite
  // of the source's lines.
  for (const Case c : {Case{true, "UPDATE ON quotations"}, Case{true, "INSERT ON quotation_items"},
                       Case{false, "UPDATE ON delivery_challans"}, Case{false, "DELETE ON challan_items"}}) {
    SCOPED_TRACE(c.event);
    const Id source = c.quotation ? stored_quotation().id : stored_challan().id;
    const auto before = everything();
    const int64_t made = invoices();
    const int64_t next = counter();
    abort_on(c.event);
    auto r = c.quotation ? convert_quotation_to_invoice(db, source) : convert_challan_to_invoice(db, source);
    stop_aborting();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "forced failure");
    EXPECT_EQ(everything(), before);

    // After the rolled-back attempt the same source converts on the first retry, using exactly one
    // invoice number. A third attempt is refused without adding an invoice.
    auto retry = c.quotation ? convert_quotation_to_invoice(db, source) : convert_challan_to_invoice(db, source);
    ASSERT_TRUE(retry) << retry.error();
    EXPECT_EQ(invoices(), made + 1);
    EXPECT_EQ(counter(), next + 1);
    auto again = c.quotation ? convert_quotation_to_invoice(db, source) : convert_challan_to_invoice(db, source);
    EXPECT_FALSE(again);
    EXPECT_EQ(invoices(), made + 1);
  }
}

TEST_F(ConversionTest, AFailedInvoiceSaveLeavesTheSourceConvertible) {
  Quotation q = stored_quotation(QuotationStatus::Accepted);
  const auto before = everything();
  // Only the second line's insert aborts, so the invoice header and its first line have already
  // been written and must be rolled back with it.
  abort_on("INSERT ON invoice_items", "NEW.description = 'Nut'");
  auto r = convert_quotation_to_invoice(db, q.id);
  stop_aborting();
  ASSERT_FALSE(r);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(get_quotation(db, q.id)->status, QuotationStatus::Accepted);
  ASSERT_TRUE(convert_quotation_to_invoice(db, q.id));
  EXPECT_EQ(invoices(), 1);
}

// Quotation and challan lines keep a deleted product's id; the invoice takes the line as text.
TEST_F(ConversionTest, ALineWhoseProductWasDeletedConvertsWithoutIt) {
  Quotation q = stored_quotation();
  DeliveryChallan c = stored_challan();
  // The stock row is removed before the product so that the product row can be deleted directly.
  ASSERT_TRUE(db.execute("DELETE FROM warehouse_stock WHERE product_id = ?1", goods));
  ASSERT_TRUE(db.execute("DELETE FROM products WHERE id = ?1", goods));
  for (bool quotation : {true, false}) {
    SCOPED_TRACE(quotation ? "quotation" : "challan");
    auto id = quotation ? convert_quotation_to_invoice(db, q.id) : convert_challan_to_invoice(db, c.id);
    ASSERT_TRUE(id) << id.error();
    auto inv = get_invoice(db, *id);
    ASSERT_TRUE(inv) << inv.error();
    EXPECT_EQ(inv->items[0].description, "Bolt");
    // The description survives, but the product link is dropped because the product no longer
    // exists. The quotation's second line still points at the remaining product.
    EXPECT_FALSE(inv->items[0].product_id);
    if (quotation) {
      EXPECT_EQ(inv->items[1].product_id, goods2);
    }
  }
}

}  // namespace
}  // namespace qv::test
