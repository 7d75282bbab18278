// Every screen at the first window size and the smallest, drawn by the real App::update: each
// step of its main road is clicked as a user would, and afterwards no clickable widget on the
// page sits where the user cannot bring it into view (past an edge with no scroll bar), and
// an error and a success text shown on the page move no control and lie over none.
// A screen joins by adding its road to kRoads.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "ui/harness.h"
#include "ui/kit/textures.h"

namespace qv::test {
namespace {

struct Road {
  Screen screen;
  const char* name;                // for the test's name
  // Steps taken in turn once the screen shows: a caption to click, or "combo_id=entry" to
  // choose an entry of a drop-down.
  std::vector<std::string> steps;
};

const std::string kCustomer = "Acme Traders Private Limited";
const std::string kSupplier = "Bharat Wholesale Supplies";

const std::vector<Road>& roads() {
  static const std::vector<Road> kRoads = {
      {Screen::Dashboard, "Dashboard", {}},
      // The document screens: the list, a new form, the form with its party chosen (its main
      // buttons checked with everything else on the page), back to the list, a stored one.
      {Screen::SalesInvoices, "SalesInvoices", {"+ New Invoice", "inv_customer=" + kCustomer, "Back to list"}},
      {Screen::Quotations, "Quotations", {"+ New quotation", "qt_cust=" + kCustomer, "Back"}},
      {Screen::DeliveryChallans, "DeliveryChallans", {"+ New challan", "dc_cust=" + kCustomer, "Back"}},
      {Screen::Recurring, "Recurring", {"+ New template", "rec_cust=" + kCustomer, "Back"}},
      {Screen::PurchaseBills, "PurchaseBills", {"+ New purchase bill", "pur_sup=" + kSupplier, "Back"}},
      {Screen::PurchaseOrders, "PurchaseOrders", {"+ New PO", "po_sup=" + kSupplier, "Back"}},
      {Screen::CreditDebitNotes, "CreditDebitNotes", {"+ Sales CN", "note_cust=" + kCustomer, "Back"}},
      {Screen::Customers, "Customers", {"+ Add Customer"}},
      {Screen::Suppliers, "Suppliers", {"+ Add Supplier"}},
      {Screen::ProductsServices, "Products", {"+ Add Product"}},
      {Screen::Godowns, "Godowns", {"Transfer stock", "Stock counts", "+ New stock count"}},
      {Screen::Payments, "Payments", {"+ New entry", "pay_cust=Acme Traders Private Limited"}},
      {Screen::Expenses, "Expenses", {"+ New expense"}},
      {Screen::CashBank, "CashBank", {}},
      {Screen::PartyLedger, "PartyLedger", {"Aging (receivable)", "Aging (payable)"}},
      {Screen::Reports, "Reports", {}},
      {Screen::Export, "Export", {}},
      {Screen::Settings, "Settings", {}},
  };
  return kRoads;
}

struct WindowSize {
  ImVec2 size;
  const char* name;
};
const WindowSize kSizes[] = {{kDefaultWindow, "1280x820"}, {kSmallestWindow, "1024x640"}};

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
  return out;
}

class ScreenAtSize : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(ScreenAtSize, EveryStepOfTheMainRoadLeavesEveryWidgetReachable) {
  const Road& road = roads()[std::get<0>(GetParam())];
  HarnessOptions o;
  o.open_database = false;
  o.window = false;  // App::update lays out its own panels
  o.display = kSizes[std::get<1>(GetParam())].size;
  Harness h(o);
  {
    // A few rows, so lists show their row actions.
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->execute("INSERT INTO customers (id, name) VALUES (1, 'Acme Traders Private Limited')"));
    ASSERT_TRUE(db->execute("INSERT INTO suppliers (id, name) VALUES (1, 'Bharat Wholesale Supplies')"));
    ASSERT_TRUE(db->execute("INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, "
                            "status, grand_total) VALUES ('INV-0001', '2025-05-01', '2025-05-01', 1, "
                            "'Acme Traders Private Limited', 'Finalized', 2500)"));
  }
  HeadlessApp whole;
  App* app = whole.app.get();
  h.show([&](Ui& ui) { app->update(ui); });

  ASSERT_TRUE(h.click(nav_item_text(road.screen)));
  EXPECT_EQ(h.unreachable(), std::vector<std::string>{}) << "on opening: " << joined(h.unreachable());
  EXPECT_EQ(status_faults_on_screen(h, *app), std::vector<std::string>{}) << "on opening";
  for (const std::string& step : road.steps) {
    if (const auto eq = step.find('='); eq != std::string::npos) {
      ASSERT_TRUE(h.choose(step.substr(0, eq), step.substr(eq + 1)));
    } else {
      ASSERT_TRUE(h.click(step));
    }
    EXPECT_EQ(h.unreachable(), std::vector<std::string>{}) << "after \"" << step << "\": " << joined(h.unreachable());
    EXPECT_EQ(status_faults_on_screen(h, *app), std::vector<std::string>{}) << "after \"" << step << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenAtSize,
                         ::testing::Combine(::testing::Range<std::size_t>(0, roads().size()),
                                            ::testing::Range<std::size_t>(0, std::size(kSizes))),
                         [](const auto& info) {
                           return std::string(roads()[std::get<0>(info.param)].name) + "_" +
                                  std::string(kSizes[std::get<1>(info.param)].name);
                         });

}  // namespace
}  // namespace qv::test
