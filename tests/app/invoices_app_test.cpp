// The Sales invoices screen inside the shell: loaded at start-up, shown by the sidebar without a
// reload, re-read by "↻ Refresh" only while shown, and a half-edited invoice kept across screens.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/invoices.h"
#include "db/parties.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(nav_entries_table()[static_cast<std::size_t>(s)]); }

void add_invoice(Db& db, std::string customer) {
  Invoice inv = Invoice::make();
  inv.customer_name = std::move(customer);
  auto id = save_invoice(db, inv);
  ASSERT_TRUE(id) << id.error();
}

TEST(InvoicesInTheShell, StartUpLoadsTheListAndRefreshReReadsItOnlyWhileShown) {
  test::TempEnv home;
  {
    AppDriver first({1280, 820}, &home);
    add_invoice(first.app().db, "Acme Traders");
  }
  AppDriver d({1280, 820}, &home);
  App& app = d.app();
  ASSERT_EQ(app.invoices.list.size(), 1u);

  add_invoice(app.db, "Bharat Steel");
  Party p;
  p.name = "Chetan Stores";
  ASSERT_TRUE(save_customer(app.db, p));
  ASSERT_TRUE(d.click("\u21BB Refresh"));  // on the Dashboard: the invoices stay as they were
  EXPECT_EQ(app.invoices.list.size(), 1u);

  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  EXPECT_TRUE(d.shows("Total invoices: 1"));  // navigation reads nothing
  EXPECT_TRUE(app.invoices.customers.empty());
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_TRUE(d.shows("Total invoices: 2"));
  EXPECT_TRUE(d.shows("Bharat Steel"));
  ASSERT_EQ(app.invoices.customers.size(), 1u);  // the masters are re-read too
  EXPECT_EQ(app.invoices.customers[0].name, "Chetan Stores");
}

TEST(InvoicesInTheShell, AHalfEditedInvoiceSurvivesAVisitToAnotherScreen) {
  AppDriver d;
  App& app = d.app();
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  ASSERT_TRUE(d.click("+ New Invoice"));
  d.frame(3);  // the new editor's grids fit themselves before a user clicks in them
  ASSERT_TRUE(d.click("+ Add line"));
  ASSERT_EQ(app.invoices.form.items.size(), 2u);
  ASSERT_TRUE(d.click(entry_text(Screen::Customers)));
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  EXPECT_TRUE(d.shows("New Tax Invoice"));
  EXPECT_EQ(app.invoices.form.items.size(), 2u);
}

}  // namespace
}  // namespace qv
