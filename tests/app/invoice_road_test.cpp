// The road of one sales invoice through the whole application, as a user takes it: the real
// App::update drawn frame by frame by the headless harness, from the sidebar to the exported
// PDF, then the book and the PDF checked with the real tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/recurring.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "pdf_invoice/pdf_files.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/kit/textures.h"

namespace qv::test {
namespace {

HarnessOptions whole_application() {
  HarnessOptions o;
  o.open_database = false;  // the application opens the book itself
  o.window = false;         // App::update lays out its own panels
  o.display = ImVec2(1280, 2000);
  return o;
}

std::string entry_text(Screen s) { return nav_item_text(s); }

struct FrozenDay {
  FrozenDay() { set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0}); }
  ~FrozenDay() { set_fixed_now(std::nullopt); }
};

// The book as the user left it last time: one customer, one product with 10 in "Main".
void add_customer_and_product(Db& db, Id& customer, Id& product) {
  Party c;
  c.name = "Acme Traders";
  c.gstin = "29AAACA1234A1Z5";
  c.state_code = "29";
  c.state_name = "Karnataka";
  auto cid = save_customer(db, c);
  ASSERT_TRUE(cid) << cid.error();
  customer = *cid;
  Product p;
  p.name = "Steel Rod";
  p.hsn_sac = "7214";
  p.unit_price = 250;
  p.stock_qty = 10;
  auto pid = save_product(db, p);
  ASSERT_TRUE(pid) << pid.error();
  product = *pid;
}

TEST(SalesInvoiceRoad, FromTheSidebarToTheExportedPdf) {
  FrozenDay day;
  Harness h(whole_application());
  Id customer = 0, product = 0;
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    add_customer_and_product(*db, customer, product);
  }

  HeadlessApp whole;
  App* app = whole.app.get();
  h.show([&](Ui& ui) { app->update(ui); });
  h.frame(2);

  auto settle = [&] { h.frame(3); };
  ASSERT_TRUE(h.click(entry_text(Screen::SalesInvoices)));
  EXPECT_TRUE(h.shows("Total invoices: 0"));
  ASSERT_TRUE(h.click("+ New Invoice"));
  settle();
  EXPECT_TRUE(h.shows("New Tax Invoice"));
  ASSERT_TRUE(h.choose("inv_customer", "Acme Traders"));
  settle();
  EXPECT_TRUE(h.shows("Inter-state (IGST)"));
  ASSERT_TRUE(h.choose("prod_pick_0", "Steel Rod"));
  settle();
  ASSERT_TRUE(h.type("inv_qty_0", "3"));
  settle();
  ASSERT_TRUE(h.type("inv_vehicle_no", "KA01AB1234"));
  settle();
  ASSERT_TRUE(h.choose("inv_tmode", "Road"));
  settle();

  ASSERT_TRUE(h.click("Save Draft"));
  settle();
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Draft)"));
  EXPECT_TRUE(h.shows("Edit Invoice"));
  ASSERT_TRUE(h.click("Finalize Invoice"));
  settle();
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Finalized)"));
  EXPECT_NE(h.find("Reopen as Draft"), nullptr);
  ASSERT_TRUE(h.click("  Export PDF  "));
  settle();

  const std::string path = app->invoices.last_pdf_path;
  ASSERT_FALSE(path.empty()) << app->invoices.error;
  EXPECT_EQ(app->invoices.error, "");
  EXPECT_TRUE(h.shows("PDF: " + path));
  ASSERT_EQ(h.fakes().opened.size(), 1u);
  EXPECT_EQ(h.fakes().opened[0], path);

  // The book: one Finalized invoice with its line, the goods issued from "Main".
  Db& db = app->db;
  const Id id = app->invoices.form.id;
  auto stored = get_invoice(db, id);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->invoice_no, "INV-0001");
  EXPECT_EQ(stored->status, DocStatus::Finalized);
  EXPECT_EQ(stored->customer_id, customer);
  EXPECT_EQ(stored->customer_name, "Acme Traders");
  EXPECT_TRUE(stored->inter_state);
  EXPECT_EQ(stored->vehicle_no, "KA01AB1234");
  EXPECT_EQ(stored->transport_mode, "Road");
  ASSERT_EQ(stored->items.size(), 1u);
  EXPECT_EQ(stored->items[0].product_id, product);
  EXPECT_DOUBLE_EQ(stored->items[0].quantity, 3);
  EXPECT_DOUBLE_EQ(stored->taxable_total, 750);
  EXPECT_DOUBLE_EQ(stored->igst_total, 135);
  EXPECT_DOUBLE_EQ(stored->grand_total, 885);
  auto main = default_warehouse_id(db);
  ASSERT_TRUE(main);
  EXPECT_DOUBLE_EQ(warehouse_qty(db, *main, product), 7);
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM invoices").value_or(-1), 1);

  // The PDF: in the PDF folder, sound, and saying what the invoice says.
  auto folder = pdf_folder();
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(std::filesystem::path(path), *folder / "INV-0001_2025-04-01.pdf");
  int status = -1;
  run_capture("qpdf --check '" + path + "' >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);
  const std::string text = run_capture("pdftotext -layout '" + path + "' - 2>/dev/null");
  for (const char* expected : {"INV-0001", "Acme Traders", "29AAACA1234A1Z5", "Steel Rod", "7214", "750.00",
                               "135.00", "885.00", "Eight Hundred Eighty-Five", "Road"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;
  }
}

// The proposal of an open invoice is taken by a recurring run: the typed invoice is stored
// under the next free number and the success line names both.
TEST(SalesInvoiceRoad, ARecurringRunTakingTheProposalLeavesTheTypedInvoiceSavable) {
  FrozenDay day;
  Harness h(whole_application());
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    Id customer = 0, product = 0;
    add_customer_and_product(*db, customer, product);
    for (const char* title : {"Rent", "Maintenance"}) {
      RecurringInvoice t = RecurringInvoice::make();
      t.title = title;
      t.customer_name = "Acme Traders";
      t.customer_id = customer;
      t.next_run = add_days(today(), -1);
      t.items[0].description = title;
      t.items[0].unit_price = 1000;
      auto id = save_recurring(*db, t);
      ASSERT_TRUE(id) << id.error();
    }
  }

  HeadlessApp whole;
  App* app = whole.app.get();
  h.show([&](Ui& ui) { app->update(ui); });
  h.frame(2);
  auto settle = [&] { h.frame(3); };

  ASSERT_TRUE(h.click(entry_text(Screen::SalesInvoices)));
  ASSERT_TRUE(h.click("+ New Invoice"));
  settle();
  EXPECT_EQ(app->invoices.form.invoice_no, "INV-0001");
  ASSERT_TRUE(h.choose("inv_customer", "Acme Traders"));
  ASSERT_TRUE(h.choose("prod_pick_0", "Steel Rod"));
  ASSERT_TRUE(h.type("inv_qty_0", "3"));
  settle();

  ASSERT_TRUE(h.click(entry_text(Screen::Recurring)));
  ASSERT_TRUE(h.click("Generate due"));
  settle();
  ASSERT_TRUE(h.shows("Generated 2 draft invoice(s).")) << app->recurring.error;

  ASSERT_TRUE(h.click(entry_text(Screen::SalesInvoices)));
  settle();
  ASSERT_TRUE(h.click("Save Draft"));
  settle();
  EXPECT_EQ(app->invoices.error, "");
  EXPECT_TRUE(h.shows("Saved as INV-0003: INV-0001 was taken meanwhile."));
  auto stored = get_invoice(app->db, app->invoices.form.id);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->invoice_no, "INV-0003");
  ASSERT_EQ(stored->items.size(), 1u);
  EXPECT_EQ(stored->items[0].description, "Steel Rod");
  EXPECT_DOUBLE_EQ(stored->items[0].quantity, 3);
  EXPECT_EQ(app->db.query_int("SELECT COUNT(*) FROM invoices").value_or(-1), 3);
}

}  // namespace
}  // namespace qv::test
