// Money through the whole application: an expense recorded on the Expenses screen shows in the
// Cash / Bank book after "↻ Refresh", and an open invoice shows in the Party ledger and its
// ageing, drawn frame by frame by the real App::update.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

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

std::string entry_text(Screen s) { return nav_item_text(s); }

TEST(MoneyRoad, AnExpenseReachesTheCashBookAndAnInvoiceTheLedger) {
  set_fixed_now(LocalDateTime{*parse_ymd("2025-06-20"), 10, 0, 0});
  Harness h(whole_application());
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->execute("UPDATE business SET opening_cash = 5000"));
    ASSERT_TRUE(db->execute("INSERT INTO customers (id, name) VALUES (1, 'Acme Traders')"));
    ASSERT_TRUE(db->execute("INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, "
                            "status, grand_total) VALUES ('INV-0001', '2025-05-01', '2025-05-01', 1, "
                            "'Acme Traders', 'Finalized', 2500)"));
  }
  HeadlessApp whole;
  App* app = whole.app.get();
  h.show([&](Ui& ui) { app->update(ui); });
  h.frame(2);

  ASSERT_TRUE(h.click(entry_text(Screen::CashBank)));
  h.frame(2);
  EXPECT_TRUE(h.shows("No cash/bank movements in this period."));

  ASSERT_TRUE(h.click(entry_text(Screen::Expenses)));
  ASSERT_TRUE(h.click("+ New expense"));
  h.frame(2);
  ASSERT_TRUE(h.choose("exp_cat", "Rent"));
  ASSERT_TRUE(h.type("exp_taxable", "1000"));
  ASSERT_TRUE(h.choose("exp_gst", "18%"));
  ASSERT_TRUE(h.click("Save"));
  h.frame(2);
  EXPECT_TRUE(h.shows("Expense saved."));

  // The book changed since the cash book read it: showing it again reads it anew.
  ASSERT_TRUE(h.click(entry_text(Screen::CashBank)));
  h.frame(2);
  EXPECT_TRUE(h.shows("E-1"));
  EXPECT_TRUE(h.shows("₹1180.00"));
  EXPECT_TRUE(h.shows("₹3820.00"));  // closing: 5000 opening less the expense

  ASSERT_TRUE(h.click(entry_text(Screen::PartyLedger)));
  h.frame(2);
  ASSERT_TRUE(h.click("Acme Traders"));
  EXPECT_TRUE(h.shows("Closing receivable: ₹2500.00"));
  ASSERT_TRUE(h.click("Aging (receivable)"));
  EXPECT_TRUE(h.shows("31-60"));
  EXPECT_TRUE(h.shows("50"));
  set_fixed_now(std::nullopt);
}

}  // namespace
}  // namespace qv::test
