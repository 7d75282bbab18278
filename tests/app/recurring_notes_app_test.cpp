// The Recurring invoices and Credit / debit notes screens inside the shell: "Generate due" that
// made one invoice shows it in the Sales invoices editor on the next frame, any other count stays
// on Recurring; a note is written and finalized through App::update as a user would.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/parties.h"
#include "db/recurring.h"
#include "platform/dates.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

void add_due_template(Db& db, const std::string& title) {
  RecurringInvoice t = RecurringInvoice::make();
  t.title = title;
  t.customer_name = "Acme Traders";
  t.customer_id = test::stored_party_named(db, true, "Acme Traders");
  t.next_run = add_days(today(), -1);
  t.items[0].description = "Maintenance";
  t.items[0].unit_price = 1000;
  auto id = save_recurring(db, t);
  ASSERT_TRUE(id) << id.error();
}

TEST(RecurringInTheShell, OneGeneratedInvoiceOpensOnSalesInvoicesOthersStay) {
  struct Case {
    const char* what;
    int due;
    Screen shown;
    const char* message;
  };
  const Case cases[] = {
      {"none", 0, Screen::Recurring, "No templates were due."},
      {"one", 1, Screen::SalesInvoices, nullptr},
      {"three", 3, Screen::Recurring, "Generated 3 draft invoice(s)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver d;
    App& app = d.app();
    for (int i = 0; i < c.due; ++i) add_due_template(app.db, "Template " + std::to_string(i));
    ASSERT_TRUE(d.click(entry_text(Screen::Recurring)));
    ASSERT_TRUE(d.click("\u21BB Refresh"));
    ASSERT_EQ(app.recurring.list.size(), static_cast<std::size_t>(c.due));
    ASSERT_TRUE(d.click("Generate due"));
    EXPECT_EQ(app.screen, c.shown);
    if (c.message) {
      EXPECT_TRUE(d.shows(c.message));
      continue;
    }
    // The one invoice is open in the editor, a draft for the template's customer.
    EXPECT_TRUE(app.invoices.editing);
    EXPECT_NE(app.invoices.form.id, 0);
    EXPECT_EQ(app.invoices.form.customer_name, "Acme Traders");
    EXPECT_TRUE(d.shows("Edit Invoice"));
    EXPECT_TRUE(d.shows(app.invoices.form.invoice_no));
  }
}

TEST(NotesInTheShell, ANoteIsWrittenAndFinalizedThroughTheFrame) {
  AppDriver d;
  App& app = d.app();
  Party c;
  c.name = "Acme Traders";
  ASSERT_TRUE(save_customer(app.db, c));
  ASSERT_TRUE(d.click(entry_text(Screen::CreditDebitNotes)));
  EXPECT_TRUE(d.shows("Total credit/debit notes: 0"));
  ASSERT_TRUE(d.click("+ Sales CN"));
  d.frame(3);
  EXPECT_TRUE(d.shows("Sales Credit Note"));
  ASSERT_TRUE(d.click("\u2014 Customer \u2014"));
  ASSERT_TRUE(d.click("Acme Traders"));
  d.frame(2);
  app.notes.form.items[0].description = "Returned goods";
  app.notes.form.items[0].unit_price = 100;
  app.notes.form.recalculate();
  ASSERT_TRUE(d.click("Finalize"));
  EXPECT_TRUE(d.shows("Sales Credit Note CN-0001 saved (Finalized)"));
  ASSERT_TRUE(d.click("Back"));
  EXPECT_TRUE(d.shows("Total credit/debit notes: 1"));
  EXPECT_TRUE(d.shows("\u20B9" "118.00"));
}

}  // namespace
}  // namespace qv
