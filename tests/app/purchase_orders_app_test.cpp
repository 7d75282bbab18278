// The Purchase orders screen inside the shell: built at start-up, shown by the sidebar, re-read
// by "↻ Refresh", and a confirmed order converted into a draft purchase bill that App::update
// opens on the Purchase bills screen.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

TEST(PurchaseOrdersInTheShell, AConfirmedOrderFromTheListBecomesADraftBill) {
  AppDriver d;
  App& app = d.app();
  PurchaseOrder o = PurchaseOrder::make();
  o.supplier_name = "Delhi Steel";
  o.supplier_id = test::stored_party_named(app.db, false, "Delhi Steel");
  o.status = PurchaseOrderStatus::Confirmed;
  o.items[0].description = "Steel Rod";
  o.items[0].quantity = 2;
  o.items[0].unit_price = 100;
  ASSERT_TRUE(save_purchase_order(app.db, o));

  ASSERT_TRUE(d.click(entry_text(Screen::PurchaseOrders)));
  EXPECT_TRUE(d.shows("Purchase orders"));
  EXPECT_TRUE(d.shows("Total purchase orders: 1"));  // made on its first visit
  EXPECT_TRUE(d.shows("Confirmed"));

  ASSERT_TRUE(d.click("Edit this purchase order"));
  d.frame(2);
  EXPECT_TRUE(d.shows("Est. total incl. tax ≈ ₹236.00"));
  ASSERT_TRUE(d.click("Convert to purchase bill"));
  d.frame();
  // The new draft bill opens on the Purchase bills screen.
  EXPECT_EQ(app.screen, Screen::PurchaseBills);
  EXPECT_TRUE(app.purchases.editing);
  EXPECT_TRUE(d.shows("Edit purchase bill"));
  EXPECT_TRUE(d.shows("PUR-0001"));
  auto bill = get_purchase_bill(app.db, app.purchases.form.id);
  ASSERT_TRUE(bill) << bill.error();
  EXPECT_EQ(bill->bill_no, "PUR-0001");
  EXPECT_EQ(bill->status, DocStatus::Draft);
  EXPECT_EQ(bill->notes, "From PO " + o.po_no);
  EXPECT_EQ(get_purchase_order(app.db, o.id)->status, PurchaseOrderStatus::Closed);
}

}  // namespace
}  // namespace qv
