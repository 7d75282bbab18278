// Quotations and Delivery challans inside the shell: "Convert to Invoice" in the editor shows
// Sales invoices with the new draft open in the next frame, and the
// source comes back Converted and read-only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/challans.h"
#include "db/invoices.h"
#include "db/quotations.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

TEST(SalesDraftsInTheShell, ConvertToInvoiceOpensTheNewDraftOnSalesInvoices) {
  struct Case {
    const char* name;
    Screen screen;
    const char* edit_tip;
    std::function<void(Db&)> seed;                   // one stored draft for "Acme Traders"
    std::function<bool(Db&)> converted;              // the stored draft is Converted
  };
  const Case cases[] = {
      {"quotation", Screen::Quotations, "Edit this quotation",
       [](Db& db) {
         Quotation q = Quotation::make();
         q.customer_name = "Acme Traders";
         q.customer_id = test::stored_party_named(db, true, "Acme Traders");
         q.items[0].description = "Site survey";
         q.items[0].unit_price = 500;
         ASSERT_TRUE(save_quotation(db, q));
       },
       [](Db& db) {
         auto list = list_quotations(db, "");
         return list && list->size() == 1 && list->front().status == QuotationStatus::Converted;
       }},
      {"challan", Screen::DeliveryChallans, "Edit this delivery challan",
       [](Db& db) {
         DeliveryChallan c = DeliveryChallan::make();
         c.customer_name = "Acme Traders";
         c.customer_id = test::stored_party_named(db, true, "Acme Traders");
         c.items[0].description = "Site survey";
         c.items[0].unit_price = 500;
         ASSERT_TRUE(save_challan(db, c));
       },
       [](Db& db) {
         auto list = list_challans(db, "");
         return list && list->size() == 1 && list->front().status == ChallanStatus::Converted;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempEnv home;
    {
      AppDriver first({1280, 820}, &home);
      c.seed(first.app().db);
    }
    AppDriver d({1280, 820}, &home);
    App& app = d.app();
    ASSERT_TRUE(d.click(entry_text(c.screen)));
    ASSERT_TRUE(d.click(c.edit_tip));
    d.frame(3);
    ASSERT_TRUE(d.click("Convert to Invoice"));

    EXPECT_EQ(app.screen, Screen::SalesInvoices);
    ASSERT_TRUE(app.invoices.editing);
    ASSERT_NE(app.invoices.form.id, 0);
    EXPECT_EQ(app.invoices.form.status, DocStatus::Draft);
    EXPECT_EQ(app.invoices.form.customer_name, "Acme Traders");
    d.frame();
    EXPECT_TRUE(d.shows("Edit Invoice"));
    EXPECT_TRUE(c.converted(app.db));

    // Back on the source screen: the list shows it Converted; opened, only PDF and Back.
    ASSERT_TRUE(d.click(entry_text(c.screen)));
    EXPECT_TRUE(d.shows("Converted"));
    ASSERT_TRUE(d.click(c.edit_tip));
    d.frame(2);
    EXPECT_EQ(d.find("Convert to Invoice"), nullptr);
    EXPECT_EQ(d.find("Save draft"), nullptr);
    EXPECT_NE(d.find("PDF"), nullptr);
    EXPECT_NE(d.find("Back"), nullptr);
  }
}

// Start-up reads both lists; "↻ Refresh" re-reads a list only while its screen is shown.
TEST(SalesDraftsInTheShell, EachListIsMadeOnItsFirstVisitAndRefreshReReadsOnlyTheShownOne) {
  test::TempEnv home;
  auto add_both = [](Db& db, const char* customer) {
    Quotation q = Quotation::make();
    q.customer_name = customer;
    q.items[0].description = "Survey";
    ASSERT_TRUE(save_quotation(db, q));
    DeliveryChallan c = DeliveryChallan::make();
    c.customer_name = customer;
    c.items[0].description = "Boxes";
    ASSERT_TRUE(save_challan(db, c));
  };
  {
    AppDriver first({1280, 820}, &home);
    add_both(first.app().db, "Acme Traders");
  }
  AppDriver d({1280, 820}, &home);
  App& app = d.app();
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::Quotations)]);
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::DeliveryChallans)]);
  add_both(app.db, "Bharat Steel");

  ASSERT_TRUE(d.click(entry_text(Screen::Quotations)));
  EXPECT_TRUE(d.shows("Total quotations: 2"));  // made on its first visit
  add_both(app.db, "Chetan Stores");
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_TRUE(d.shows("Total quotations: 3"));
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::DeliveryChallans)]);
  ASSERT_TRUE(d.click(entry_text(Screen::DeliveryChallans)));
  EXPECT_TRUE(d.shows("Total delivery challans: 3"));
}

}  // namespace
}  // namespace qv
