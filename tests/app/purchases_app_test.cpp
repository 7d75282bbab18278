// The Purchase bills screen inside the shell: shown by the sidebar without a reload, re-read by
// "↻ Refresh", and "Pay supplier" on a row opening Payments in the next frame on a payment
// allocated to the bill, whose save settles it.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/parties.h"
#include "db/purchase_bills.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

TEST(PurchasesInTheShell, PaySupplierOnARowOpensAPaymentThatSettlesTheBill) {
  AppDriver d;
  App& app = d.app();
  Party supplier;
  supplier.name = "Bharat Steel";
  supplier.state_code = "27";
  auto sid = save_supplier(app.db, supplier);
  ASSERT_TRUE(sid) << sid.error();

  ASSERT_TRUE(d.click(entry_text(Screen::PurchaseBills)));
  EXPECT_TRUE(d.shows("Total purchases: 0"));
  PurchaseBill bill = PurchaseBill::make();
  bill.supplier_id = *sid;
  bill.supplier_name = supplier.name;
  bill.items[0].description = "Freight";
  bill.items[0].unit_price = 1000;
  bill.status = DocStatus::Finalized;
  auto saved = save_purchase_bill(app.db, bill);
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(d.click("\u21BB Refresh"));  // the bill stored meanwhile
  EXPECT_TRUE(d.shows("Total purchases: 1"));
  EXPECT_TRUE(d.shows("Unpaid"));

  ASSERT_TRUE(d.click("Pay supplier"));
  EXPECT_EQ(app.screen, Screen::Payments);
  EXPECT_EQ(app.payments.form.kind, PaymentKind::Payment);
  EXPECT_EQ(app.payments.form.amount, 1180.0);
  ASSERT_EQ(app.payments.open_documents.size(), 1u);
  EXPECT_EQ(app.payments.open_documents[0].allocate, 1180.0);
  d.frame(3);
  ASSERT_TRUE(d.click("Save"));
  EXPECT_TRUE(d.shows("Receipt/payment saved."));

  ASSERT_TRUE(d.click(entry_text(Screen::PurchaseBills)));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_TRUE(d.shows("Paid"));
  EXPECT_FALSE(d.shows("Pay supplier"));
}

}  // namespace
}  // namespace qv
