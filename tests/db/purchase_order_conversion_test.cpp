#include "db/purchase_order_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "document_fixture.h"

namespace qv::test {
namespace {

class OrderConversionTest : public DocumentTest {
 protected:
  // A stored order of two lines, the second with a blank description, from a supplier in
  // another state.
  PurchaseOrder stored_order(PurchaseOrderStatus status = PurchaseOrderStatus::Confirmed) {
    PurchaseOrder o = PurchaseOrder::make();
    o.supplier_name = "Delhi Steel";
    o.supplier_id = supplier_named("Delhi Steel");
    o.supplier_state_code = "07";
    o.supplier_state_name = "Delhi";
    o.status = status;
    o.warehouse_id = main_wh;
    o.items = {line(goods, 2, 100, "Bolt"), line(std::nullopt, 1, 50, "  ")};
    auto id = save_purchase_order(db, o);
    EXPECT_TRUE(id) << id.error();
    return o;
  }
  int64_t bills() { return count("SELECT COUNT(*) FROM purchase_bills"); }
  // Every table a conversion may touch, for "nothing changed" checks.
  std::vector<std::vector<std::string>> everything() {
    return {rows("purchase_bills"),  rows("purchase_items"), rows("purchase_orders"), rows("po_items"),
            rows("business"),        rows("warehouse_stock"), rows("products")};
  }
};

TEST_F(OrderConversionTest, TheFormBecomesADraftBillAndTheOrderIsClosed) {
  PurchaseOrder o = stored_order();
  // An edit not yet saved goes into the bill, and the order is saved with it.
  o.items[0].quantity = 3;
  const auto stock = std::vector{rows("warehouse_stock"), rows("products")};
  auto made = convert_purchase_order_to_bill(db, o);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->bill_no, "PUR-0001");

  auto bill = get_purchase_bill(db, made->id);
  ASSERT_TRUE(bill) << bill.error();
  EXPECT_EQ(bill->bill_no, made->bill_no);
  EXPECT_EQ(bill->status, DocStatus::Draft);
  EXPECT_EQ(bill->notes, "From PO " + o.po_no);
  EXPECT_TRUE(bill->inter_state);
  EXPECT_EQ(bill->warehouse_id, main_wh);
  ASSERT_EQ(bill->items.size(), 1u);
  EXPECT_DOUBLE_EQ(bill->items[0].quantity, 3);
  EXPECT_DOUBLE_EQ(bill->grand_total, 354);
  // A draft bill moves no stock.
  EXPECT_EQ((std::vector{rows("warehouse_stock"), rows("products")}), stock);

  EXPECT_EQ(o.status, PurchaseOrderStatus::Closed);
  auto back = get_purchase_order(db, o.id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->status, PurchaseOrderStatus::Closed);
  ASSERT_EQ(back->items.size(), 2u);  // the order keeps its lines, the blank one too
  EXPECT_DOUBLE_EQ(back->items[0].quantity, 3);
}

// The bill and the closing of the order are one step: when either fails there is no bill, no
// purchase number is used up, and the order stays Confirmed, in the database and in the form.
TEST_F(OrderConversionTest, AFailureOfEitherWriteLeavesNoBillAndTheOrderConfirmed) {
  for (const char* event : {"UPDATE ON purchase_orders", "INSERT ON po_items",
                            "DELETE ON po_items", "INSERT ON purchase_bills",
                            "INSERT ON purchase_items"}) {
    SCOPED_TRACE(event);
    PurchaseOrder o = stored_order();
    const PurchaseOrder form = o;
    const auto before = everything();
    abort_on(event);
    auto made = convert_purchase_order_to_bill(db, o);
    stop_aborting();
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), "forced failure");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(o.status, PurchaseOrderStatus::Confirmed);
    EXPECT_EQ(o.po_no, form.po_no);
    EXPECT_EQ(line_ids(o.items), line_ids(form.items));

    const int64_t made_before = bills();
    auto retry = convert_purchase_order_to_bill(db, o);
    ASSERT_TRUE(retry) << retry.error();
    EXPECT_EQ(bills(), made_before + 1);
  }
}

// A form still reading Confirmed after its order was converted (or cancelled) makes no second
// bill; the stored status decides.
TEST_F(OrderConversionTest, WhatIsRefused) {
  struct Case {
    const char* what;
    PurchaseOrderStatus stored;
    std::string supplier;
    const char* refusal;
  };
  const Case cases[] = {
      {"stored order closed", PurchaseOrderStatus::Closed, "Delhi Steel", kOrderAlreadyClosed},
      {"stored order cancelled", PurchaseOrderStatus::Cancelled, "Delhi Steel", kOrderAlreadyClosed},
      {"no supplier", PurchaseOrderStatus::Confirmed, "", kSupplierRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PurchaseOrder o = stored_order(c.stored);
    o.status = PurchaseOrderStatus::Confirmed;
    o.supplier_name = c.supplier;
    const auto before = everything();
    auto made = convert_purchase_order_to_bill(db, o);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), c.refusal);
    EXPECT_EQ(everything(), before);
  }

  PurchaseOrder o = stored_order();
  PurchaseOrder stale = o;
  ASSERT_TRUE(convert_purchase_order_to_bill(db, o));
  const auto before = everything();
  auto again = convert_purchase_order_to_bill(db, stale);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), kOrderAlreadyClosed);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(stale.status, PurchaseOrderStatus::Confirmed);
}

}  // namespace
}  // namespace qv::test
