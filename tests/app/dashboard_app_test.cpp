// The Dashboard and Reports inside the shell: the program opens on the loaded dashboard, its
// choices change the screen (the invoice editor, Customers, Products & services) from the next
// frame on, a screen switched to reads again what the book gained since it last read it, and
// a Dashboard made afresh counts no table on the program's connection.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/backup.h"
#include "db/database.h"
#include "db/invoices.h"
#include "db/products.h"
#include "ui/statement_trace.h"

namespace qv {
namespace {

using test::AppDriver;
using test::StatementCounter;
using test::StatementTrace;

std::string entry_text(Screen s) { return nav_item_text(s); }

Id add_invoice(Db& db, const std::string& customer, DocStatus status) {
  Invoice inv = Invoice::make();
  inv.customer_name = customer;
  inv.status = status;
  inv.items.front().description = "Service";
  inv.items.front().unit_price = 1000;
  inv.recalculate();
  auto id = save_invoice(db, inv);
  EXPECT_TRUE(id) << id.error();
  return id ? *id : 0;
}

TEST(DashboardInTheShell, OpensOnTheLoadedDashboardAndCarriesOutItsChoices) {
  test::TempEnv home;
  Id first = 0;
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    first = add_invoice(*db, "Asha Traders", DocStatus::Finalized);
    Product p = Product::make();
    p.name = "Steel Rod";
    ASSERT_TRUE(save_product(*db, p));
  }
  // Tall enough to show the invoice list below the chart: a scroll area out of view draws
  // nothing that a click could find.
  AppDriver d({1280, 1400}, &home);
  App& app = d.app();
  EXPECT_EQ(app.screen, Screen::Dashboard);
  EXPECT_TRUE(d.shows("Total invoices: 1"));
  EXPECT_TRUE(d.shows("Asha Traders"));
  EXPECT_TRUE(d.shows("₹1180.00"));

  // A row's edit button opens that invoice in the editor.
  ASSERT_TRUE(d.click("Edit invoice"));
  EXPECT_EQ(app.screen, Screen::SalesInvoices);
  EXPECT_TRUE(app.invoices.editing);
  EXPECT_EQ(app.invoices.form.id, first);

  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  ASSERT_TRUE(d.click("+ New Invoice"));
  EXPECT_EQ(app.screen, Screen::SalesInvoices);
  EXPECT_TRUE(app.invoices.editing);
  EXPECT_EQ(app.invoices.form.id, 0);

  // Customers and Products show the book as it is when they are shown.
  const std::size_t products = 2;
  Product late = Product::make();
  late.name = "Copper Wire";
  ASSERT_TRUE(save_product(app.db, late));
  struct Case {
    const char* caption;
    Screen screen;
  };
  for (const Case& c : {Case{"Manage Customers", Screen::Customers}, Case{"Manage Products", Screen::ProductsServices},
                        Case{"Open products", Screen::ProductsServices}}) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
    if (std::string(c.caption) == "Open products") {
      // The low-stock section shows once a product is at its reorder level and the page reloads.
      ASSERT_TRUE(app.db.execute("UPDATE products SET reorder_level = 5"));
      ASSERT_TRUE(d.click("\u21BB Refresh"));
    }
    ASSERT_TRUE(d.click(c.caption));
    EXPECT_EQ(app.screen, c.screen);
    if (c.screen == Screen::ProductsServices) {
      EXPECT_EQ(app.products.list.size(), products);
    }
  }
}

TEST(DashboardInTheShell, AScreenSwitchedToReReadsWhatTheBookGainedSinceItsLastRead) {
  AppDriver d;
  App& app = d.app();
  EXPECT_TRUE(d.shows("Total invoices: 0"));

  // Saved while the invoice screen is shown; the Dashboard, made at start, reads them on return.
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  add_invoice(app.db, "Asha Traders", DocStatus::Finalized);
  add_invoice(app.db, "Bharat Steel", DocStatus::Finalized);
  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  EXPECT_TRUE(d.shows("Total invoices: 2"));
  ASSERT_TRUE(d.click(entry_text(Screen::Reports)));
  EXPECT_EQ(app.reports.summary.sales.count, 2);

  // A refresh elsewhere reads only the screen shown; each other one reads on its return.
  ASSERT_TRUE(d.click(entry_text(Screen::Customers)));
  add_invoice(app.db, "Chetan Stores", DocStatus::Finalized);
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_EQ(app.dashboard.stats.invoices, 2);
  EXPECT_EQ(app.reports.summary.sales.count, 2);
  ASSERT_TRUE(d.click(entry_text(Screen::Reports)));
  EXPECT_EQ(app.reports.summary.sales.count, 3);
  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  EXPECT_TRUE(d.shows("Total invoices: 3"));

  // An unchanged book is not read again.
  StatementCounter statements(app.db);
  ASSERT_TRUE(d.click(entry_text(Screen::Reports)));
  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  EXPECT_EQ(statements.count(), 0);
}

// The Dashboard is made afresh inside App::make and on its first visit after a restore: its
// list opens with the count of invoices its figures bring, off the program's connection, since
// counting a million invoices there held App::make and that visit's frame.
TEST(DashboardInTheShell, MadeAfreshItCountsNoTableOnTheProgramsConnection) {
  constexpr const char* kInvoiceCount = "COUNT(*) FROM invoices";
  test::Harness h(test::whole_application());
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    add_invoice(*db, "Asha Traders", DocStatus::Finalized);
    add_invoice(*db, "Bharat Steel", DocStatus::Finalized);
  }
  std::unique_ptr<test::HeadlessApp> program;
  auto shows_the_list = [&] {
    return h.shows("Total invoices: 2") && h.shows("Asha Traders") && h.shows("Bharat Steel");
  };
  {
    StatementTrace start;  // App::make opens the program's connection on this thread
    program = std::make_unique<test::HeadlessApp>();
    h.show([&](Ui& ui) {
      ui.textures = &program->textures;
      program->app->update(ui);
    });
    EXPECT_TRUE(h.frames_until(shows_the_list));
    // The book's open checks its one-row tables (the business, the default godown) by count.
    EXPECT_EQ(start.holding(kInvoiceCount), std::vector<std::string>{});
  }
  App& app = *program->app;
  auto backup = backup_database(app.db);
  ASSERT_TRUE(backup) << backup.error();
  add_invoice(app.db, "Chetan Stores", DocStatus::Finalized);
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  h.fakes().dialog_results.push_back(std::optional<std::filesystem::path>(*backup));
  ASSERT_TRUE(h.click("Restore from file…"));
  ASSERT_TRUE(h.click("Restore now"));
  h.frame();
  ASSERT_TRUE(h.shows("Database restored. Every screen now shows the restored data."));

  // The restored rows' date order is built beside the frames, and the list waits for it while
  // it is; then it opens with the figures' count.
  StatementTrace visit(app.db);
  ASSERT_TRUE(h.click(entry_text(Screen::Dashboard)));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(shows_the_list() && !app.upgrading()) && std::chrono::steady_clock::now() < until) h.frame();
  EXPECT_TRUE(shows_the_list());
  EXPECT_FALSE(h.shows("Chetan Stores"));
  EXPECT_EQ(visit.holding(kInvoiceCount), std::vector<std::string>{});
}

}  // namespace
}  // namespace qv
