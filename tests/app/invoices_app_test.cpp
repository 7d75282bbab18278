// The Sales invoices screen inside the shell: loaded at start-up, shown by the sidebar without a
// reload, re-read by "↻ Refresh" only while shown, and a half-edited invoice kept across screens.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/invoices.h"
#include "db/parties.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

void add_invoice(Db& db, std::string customer) {
  Invoice inv = Invoice::make();
  inv.customer_name = std::move(customer);
  auto id = save_invoice(db, inv);
  ASSERT_TRUE(id) << id.error();
}

TEST(InvoicesInTheShell, TheListIsMadeOnItsFirstVisitAndReReadWhenTheBookChanged) {
  test::TempEnv home;
  {
    AppDriver first({1280, 820}, &home);
    add_invoice(first.app().db, "Acme Traders");
  }
  AppDriver d({1280, 820}, &home);
  App& app = d.app();
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::SalesInvoices)]);

  add_invoice(app.db, "Bharat Steel");
  Party p;
  p.name = "Chetan Stores";
  ASSERT_TRUE(save_customer(app.db, p));
  ASSERT_TRUE(d.click("\u21BB Refresh"));  // on the Dashboard: the invoice screen is still not made
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::SalesInvoices)]);

  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  EXPECT_TRUE(d.shows("Total invoices: 2"));
  ASSERT_EQ(app.invoices.customers.size(), 1u);

  // Written while another screen is shown: the list and the masters are read again on return.
  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  add_invoice(app.db, "Deepak Agencies");
  p.id = 0;
  p.name = "Esha Mart";
  ASSERT_TRUE(save_customer(app.db, p));
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  EXPECT_TRUE(d.shows("Total invoices: 3"));
  EXPECT_TRUE(d.shows("Deepak Agencies"));
  EXPECT_EQ(app.invoices.customers.size(), 2u);  // the masters are re-read too
}

// A master read that fails on "↻ Refresh" is said, though the list read after it works; the
// next good refresh takes it away.
TEST(InvoicesInTheShell, ARefreshWhoseMasterReadFailsSaysSoThoughTheListReads) {
  AppDriver d;
  App& app = d.app();
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  ASSERT_EQ(app.invoices.error, "");
  ASSERT_TRUE(app.db.execute("ALTER TABLE products RENAME TO products_away"));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_NE(app.invoices.error.find("no such table"), std::string::npos) << app.invoices.error;
  EXPECT_TRUE(d.shows(app.invoices.error));
  EXPECT_TRUE(d.shows("Total invoices: 0")) << "the list was read";
  ASSERT_TRUE(app.db.execute("ALTER TABLE products_away RENAME TO products"));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_EQ(app.invoices.error, "");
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

// At the smallest window the line grid keeps every editing cell usable and scrolls sideways.
TEST(InvoicesInTheShell, AtTheMinimumWindowTheLineGridScrollsInsteadOfSqueezing) {
  AppDriver d({1024, 640});
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  ASSERT_TRUE(d.click("+ New Invoice"));
  d.frame(3);
  struct Cell {
    const char* id;
    float min_width;
  };
  for (const Cell& c : {Cell{"inv_disc_0", 60}, Cell{"item_gst_0", 60}, Cell{"inv_rate_0", 100}}) {
    SCOPED_TRACE(c.id);
    const ProbeItem* item = nullptr;
    for (const ProbeItem& i : d.items())
      if (i.id == c.id) item = &i;
    ASSERT_NE(item, nullptr);
    EXPECT_GE(item->max.x - item->min.x, c.min_width);
  }
  // The amount columns hold their figures whole: each column keeps at least 40 points.
  std::vector<float> heads;
  const ProbeItem* last = nullptr;
  for (const char* head : {"Disc%", "GST%", "Taxable", "CGST", "SGST"}) {
    last = nullptr;
    for (const ProbeItem& i : d.items())
      if (i.label == head && i.id_path.find("invoice_line_items") != std::string::npos) last = &i;
    ASSERT_NE(last, nullptr) << head;
    heads.push_back(last->min.x);
  }
  for (std::size_t i = 1; i < heads.size(); ++i) EXPECT_GE(heads[i] - heads[i - 1], 40.0f) << i;
  // What does not fit is reached by scrolling the line area sideways.
  const ImGuiWindow* area = ImGui::FindWindowByName(last->window.c_str());
  ASSERT_NE(area, nullptr);
  EXPECT_GE(area->ContentSize.x - area->InnerRect.GetWidth(), last->max.x - area->InnerRect.Max.x - 1.0f);
  EXPECT_GT(area->ScrollMax.x, 0.0f);
}

}  // namespace
}  // namespace qv
