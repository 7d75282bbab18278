// Every screen at the first window size, a laptop's and the smallest, drawn by the real
// App::update: each step of its main road is clicked as a user would, and afterwards no
// clickable widget on the page sits where the user cannot bring it into view (past an edge with
// no scroll bar), an error and a success text shown on the page move no control and lie over
// none, and in both themes no text or caption is drawn over its neighbour or cut.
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
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/kit/textures.h"

namespace qv::test {
namespace {

struct Road {
  Screen screen;
  const char* name;                // for the test's name
  // Steps taken in turn once the screen shows: a caption to click, "caption@n" to click the
  // n-th (0-based) of several, or "combo_id=entry" to choose an entry of a drop-down.
  std::vector<std::string> steps;
};

const std::string kCustomer = "Acme Traders Private Limited";
const std::string kSupplier = "Bharat Wholesale Supplies";

const std::vector<Road>& roads() {
  static const std::vector<Road> kRoads = {
      {Screen::Dashboard, "Dashboard", {}},
      // The document screens: the list, a new form, the form with its party chosen (its main
      // buttons checked with everything else on the page), back to the list, a stored one.
      {Screen::SalesInvoices,
       "SalesInvoices",
       {"+ New Invoice", "inv_customer=" + kCustomer, "Back to list", "Edit invoice@0", "Back to list",
        "Edit invoice@1"}},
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
      {Screen::PartyLedger, "PartyLedger", {kCustomer, "Aging (receivable)", "Aging (payable)"}},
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
const WindowSize kSizes[] = {{kDefaultWindow, "1280x820"}, {{1366, 768}, "1366x768"}, {kSmallestWindow, "1024x640"}};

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
    // An intra-state invoice with figures as long as a shop's, part paid, so the line grid, the
    // list, the ledger and the Dashboard show their widest cells.
    const std::string month = ymd(today()).substr(0, 7);
    ASSERT_TRUE(db->execute("INSERT INTO invoices (id, invoice_no, invoice_date, due_date, customer_id, "
                            "customer_name, customer_state_code, customer_state_name, inter_state, status, "
                            "taxable_total, cgst_total, sgst_total, grand_total) VALUES (1, 'INV-0001', ?1, ?1, 1, "
                            "'Acme Traders Private Limited', '27', 'Maharashtra', 0, 'Finalized', 1878200, "
                            "167835.5, 167835.5, 2213871)",
                            month + "-01"));
    // A Draft of the same lines, whose editor shows them in fields.
    ASSERT_TRUE(db->execute("INSERT INTO invoices (id, invoice_no, invoice_date, due_date, customer_id, "
                            "customer_name, customer_state_code, customer_state_name, inter_state, status, "
                            "taxable_total, cgst_total, sgst_total, grand_total) SELECT 2, 'INV-0002', "
                            "invoice_date, due_date, customer_id, customer_name, customer_state_code, "
                            "customer_state_name, 0, 'Draft', taxable_total, cgst_total, sgst_total, grand_total "
                            "FROM invoices WHERE id = 1"));
    for (const int invoice : {1, 2}) {
      ASSERT_TRUE(db->execute("INSERT INTO invoice_items (invoice_id, description, hsn_sac, quantity, unit, "
                              "unit_price, gst_rate, taxable_amount, cgst, sgst, line_total, sort_order) VALUES "
                              "(?1, 'TMT Steel Rod 12 mm', '72142090', 50, 'Kg', 370, 5, 18500, 462.5, 462.5, "
                              "19425, 0), (?1, 'Binding Wire', '72172000', 1200, 'Kg', 1549.75, 18, 1859700, "
                              "167373, 167373, 2194446, 1)",
                              invoice));
    }
    ASSERT_TRUE(db->execute("INSERT INTO payments (id, kind, entry_date, party_id, party_name, amount) VALUES "
                            "(1, 'Receipt', ?1, 1, 'Acme Traders Private Limited', 1000000)",
                            month + "-02"));
    ASSERT_TRUE(db->execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, doc_no, amount) "
                            "VALUES (1, 'invoice', 1, 'INV-0001', 1000000)"));
    // A month of money in and out, so the cash book and the ledger run longer than a small
    // window's page, their balances as wide as a shop's.
    for (int day = 3; day <= 26; ++day) {
      const std::string date = month + (day < 10 ? "-0" : "-") + std::to_string(day);
      ASSERT_TRUE(day % 2 == 0 ? db->execute("INSERT INTO payments (kind, entry_date, party_id, party_name, amount, "
                                             "mode) VALUES ('Receipt', ?1, 1, ?2, 87300.25, 'UPI')",
                                             date, kCustomer)
                               : db->execute("INSERT INTO payments (kind, entry_date, party_id, party_name, amount, "
                                             "mode) VALUES ('Payment', ?1, 1, ?2, 45000, 'Cheque')",
                                             date, kSupplier));
    }
    // A second godown whose name is longer than the transfer's location boxes.
    ASSERT_TRUE(db->execute("INSERT INTO warehouses (name) VALUES ('Jayanagar Branch')"));
  }
  HeadlessApp whole;
  App* app = whole.app.get();
  h.show([&](Ui& ui) { app->update(ui); });

  auto check = [&](const std::string& when) {
    EXPECT_EQ(h.unreachable(), std::vector<std::string>{}) << when << ": " << joined(h.unreachable());
    EXPECT_EQ(status_faults_on_screen(h, *app), std::vector<std::string>{}) << when;
    for (const bool dark : {true, false}) {
      h.set_dark(dark);
      h.settle();
      EXPECT_EQ(h.cut_texts(), std::vector<std::string>{})
          << when << (dark ? ", dark" : ", light") << ": " << joined(h.cut_texts());
    }
    h.set_dark(true);
    h.settle();
  };
  ASSERT_TRUE(h.click(nav_item_text(road.screen)));
  check("on opening");
  for (const std::string& step : road.steps) {
    if (const auto eq = step.find('='); eq != std::string::npos) {
      ASSERT_TRUE(h.choose(step.substr(0, eq), step.substr(eq + 1)));
    } else if (const auto at = step.rfind('@'); at != std::string::npos) {
      ASSERT_TRUE(h.click_nth(step.substr(0, at), std::stoul(step.substr(at + 1))));
    } else {
      ASSERT_TRUE(h.click(step));
    }
    check("after \"" + step + "\"");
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
