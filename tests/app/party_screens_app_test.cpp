// The Customers and Suppliers screens inside the shell: loaded at start-up, shown by the
// sidebar without a reload, and re-read by "↻ Refresh" only while shown.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/parties.h"
#include "db/products.h"

namespace qv {
namespace {

using test::AppDriver;

// Saves parties and prices straight into the app's database, then drives the shell through
// AppDriver by clicking sidebar entries and "↻ Refresh", and checks both the text on the page and
// App's state. Each test makes its own driver and app.
std::string entry_text(Screen s) { return nav_item_text(s); }

// On a failed save this records a non-fatal failure and returns 0, so the test goes on.
Id add_party(Db& db, PartyKind kind, std::string name) {
  Party p;
  p.name = std::move(name);
  auto id = save_party(db, kind, p);
  EXPECT_TRUE(id) << id.error();
  return id.value_or(0);
}

TEST(PartyScreensInTheShell, EachListIsMadeOnItsFirstVisitAndRefreshReReadsOnlyTheScreenShown) {
  AppDriver d;
  App& app = d.app();
  add_party(app.db, PartyKind::Customer, "Acme Traders");
  add_party(app.db, PartyKind::Supplier, "Bharat Steel");

  ASSERT_TRUE(d.click(entry_text(Screen::Customers)));
  EXPECT_TRUE(d.shows("Customers"));
  EXPECT_TRUE(d.shows("Total customers: 1"));
  EXPECT_TRUE(d.shows("Acme Traders"));
  // made is indexed by the Screen value, so the Suppliers slot stays false until its entry is
  // clicked.
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::Suppliers)]);  // the other screen was left alone
  add_party(app.db, PartyKind::Customer, "Chetan Stores");
  // The second customer was saved after the list was read, so only this Refresh lifts the count
  // from 1 to 2.
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_TRUE(d.shows("Total customers: 2"));

  ASSERT_TRUE(d.click(entry_text(Screen::Suppliers)));
  EXPECT_TRUE(d.shows("Total suppliers: 1"));
  EXPECT_TRUE(d.shows("Bharat Steel"));
}

TEST(PartyScreensInTheShell, RefreshReReadsThePricesOfTheOpenPartyAndKeepsTheHalfEditedForm) {
  AppDriver d;
  App& app = d.app();
  const Id customer = add_party(app.db, PartyKind::Customer, "Acme Traders");
  Product rod = Product::make();
  rod.name = "Steel Rod";
  auto product = save_product(app.db, rod);
  ASSERT_TRUE(product);
  ASSERT_TRUE(d.click(entry_text(Screen::Customers)));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  d.frame(3);
  ASSERT_TRUE(d.click("Edit customer"));
  ASSERT_TRUE(app.customers.state.form_open);
  EXPECT_TRUE(d.shows("No special prices — catalog rates apply."));
  // Written directly into the form's state to stand for text the user has typed but not saved.
  app.customers.state.form.city = "Half typed";

  ASSERT_TRUE(set_customer_price(app.db, customer, *product, 42));
  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  ASSERT_TRUE(d.click(entry_text(Screen::Customers)));
  // Leaving and returning does not reload, so the price saved at 42 is not shown yet.
  EXPECT_TRUE(d.shows("No special prices — catalog rates apply."));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_TRUE(d.shows("₹42.00"));
  // Refresh re-reads the prices but leaves the open form and its typed city alone.
  EXPECT_TRUE(app.customers.state.form_open);
  EXPECT_EQ(app.customers.state.form.city, "Half typed");
}

}  // namespace
}  // namespace qv
