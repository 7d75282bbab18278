// The Expenses screen over a real book: the GST split shown live and stored, the store's
// refusals on the error line, row edit and delete, search.
#include <gtest/gtest.h>

#include <string>

#include "db/expenses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/expenses/expenses.h"
#include "ui/harness.h"
#include "ui/kit/colors.h"

namespace qv {
namespace {

class ExpensesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { set_fixed_now(LocalDateTime{*parse_ymd("2025-06-10"), 10, 0, 0}); }
  void TearDown() override { set_fixed_now(std::nullopt); }

  void start() {
    screen = ExpensesScreen(h.db());
    h.show([&](Ui& ui) { show_expenses(screen, ui, h.db()); });
    h.frame(2);
  }
  void sql(const std::string& statement) {
    auto r = h.db().execute(statement);
    ASSERT_TRUE(r) << r.error();
  }

  test::Harness h;
  ExpensesScreen screen;
};

TEST_F(ExpensesScreenTest, AnEmptyListSaysSo) {
  start();
  EXPECT_TRUE(h.shows("Total expenses: 0 · Amount ₹0.00"));
  EXPECT_TRUE(h.shows("No expenses yet."));
}

// The head of the list, in both themes: the help text weak at body size, the search field
// alone (hint "Search…", 260 wide, no "Search:", no "Clear"), and the totals line strong in the
// ink colour, which the dark theme gives as its text colour, not the white of strong text.
TEST_F(ExpensesScreenTest, TheHeadOfTheListIsDrawnAsTheScreensOwn) {
  const char* kHelp = "Record business expenses (rent, fuel, fees…). Optional GST for ITC tracking. Appears in Cash/Bank book.";
  struct Case {
    bool dark;
    Color32 ink;
  } cases[] = {{false, rgb(24, 37, 56)}, {true, rgb(231, 237, 247)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dark ? "dark" : "light");
    h.set_dark(c.dark);
    start();
    const ProbeItem* help = h.find(kHelp);
    const ProbeItem* totals = h.find("Total expenses: 0 · Amount ₹0.00");
    ASSERT_NE(help, nullptr);
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(help->text_color, palette(c.dark).weak_text);
    EXPECT_FLOAT_EQ(help->max.y - help->min.y, totals->max.y - totals->min.y) << "the help text at body size";
    EXPECT_EQ(totals->text_color, c.ink);
    const ProbeItem* field = h.find_id("exp_search");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->label, "Search…");
    EXPECT_NEAR(field->max.x - field->min.x, 260, 0.5f);
    EXPECT_EQ(h.find("Search:"), nullptr);
    EXPECT_EQ(h.find("Clear"), nullptr);
  }
}

TEST_F(ExpensesScreenTest, TheSplitIsShownAsTypedAndStoredAsShown) {
  start();
  ASSERT_TRUE(h.click("+ New expense"));
  EXPECT_TRUE(h.shows("New expense"));
  struct Case {
    const char* taxable;
    const char* rate;
    const char* line;
  } cases[] = {{"1000", "18%", "CGST ₹90.00 · SGST ₹90.00 · Total ₹1180.00"},
               {"999.99", "5%", "CGST ₹25.00 · SGST ₹25.00 · Total ₹1049.99"},
               {"1000", "0%", "CGST ₹0.00 · SGST ₹0.00 · Total ₹1000.00"},
               {"1000", "18%", "CGST ₹90.00 · SGST ₹90.00 · Total ₹1180.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(h.type("exp_taxable", c.taxable));
    ASSERT_TRUE(h.choose("exp_gst", c.rate));
    EXPECT_TRUE(h.shows(c.line));
  }
  ASSERT_TRUE(h.choose("exp_cat", "Fuel"));
  ASSERT_TRUE(h.type("exp_vendor", "Petrol pump"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Expense saved."));
  EXPECT_TRUE(h.shows("Total expenses: 1 · Amount ₹1180.00"));
  auto stored = list_expenses(h.db(), "");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ((*stored)[0].cgst, 90.0);
  EXPECT_EQ((*stored)[0].sgst, 90.0);
  EXPECT_EQ((*stored)[0].total, 1180.0);
  EXPECT_EQ((*stored)[0].category, "Fuel");
  h.advance(4.1);
  EXPECT_FALSE(h.shows("Expense saved."));
}

TEST_F(ExpensesScreenTest, TheStoresRefusalsStayOnTheOpenForm) {
  sql("INSERT INTO expenses (expense_date, category, taxable, total) VALUES ('2025-06-01', '  ', 100, 100)");
  start();
  ASSERT_TRUE(h.click("+ New expense"));
  ASSERT_TRUE(h.type("exp_taxable", "0.004"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Expense amount must be greater than zero."));
  EXPECT_TRUE(screen.editing);
  ASSERT_TRUE(h.click("Cancel"));
  ASSERT_TRUE(h.click("Edit expense"));
  EXPECT_TRUE(h.shows("Edit expense"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Category is required."));
}

TEST_F(ExpensesScreenTest, RowsAreSearchedEditedAndDeleted) {
  sql("INSERT INTO expenses (expense_date, category, vendor_name, taxable, total) VALUES "
      "('2025-06-01', 'Rent', '', 5000, 5000), ('2025-06-02', 'Fuel', 'Pump', 200, 200)");
  start();
  EXPECT_TRUE(h.shows("—"));  // the rent has no vendor
  ASSERT_TRUE(h.type("exp_search", "Pump"));
  EXPECT_TRUE(h.shows("Total expenses: 1 · Amount ₹200.00"));
  ASSERT_TRUE(h.type("exp_search", ""));
  ASSERT_TRUE(h.click_nth("Edit expense", 1));
  ASSERT_TRUE(h.type("exp_desc", "June"));
  ASSERT_TRUE(h.click("Save"));
  auto stored = list_expenses(h.db(), "June");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 1u);
  ASSERT_TRUE(h.click_nth("Delete expense", 0));
  EXPECT_TRUE(h.shows("Expense deleted."));
  EXPECT_TRUE(h.shows("Total expenses: 1 · Amount ₹200.00") || h.shows("Total expenses: 1 · Amount ₹5000.00"));
}

// A long book: the count line gives every expense and the sum of them all, the list draws only
// what is in view, and a search counts and sums its hits alone.
TEST_F(ExpensesScreenTest, ALongListDrawsOnlyTheRowsInView) {
  sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "INSERT INTO expenses (expense_date, category, vendor_name, taxable, total) "
      "SELECT '2025-06-01', 'Fuel', CASE WHEN i % 1000 = 0 THEN 'Pump' ELSE 'Shop' END, 10, 10 FROM n");
  start();
  EXPECT_TRUE(h.shows("Total expenses: 3000 · Amount ₹30000.00"));
  const std::size_t drawn = h.find_all("Edit expense").size();
  EXPECT_GT(drawn, 0u);
  EXPECT_LT(drawn, 100u);
  ASSERT_TRUE(h.type("exp_search", "Pump"));
  h.frame(3);
  EXPECT_TRUE(h.shows("Total expenses: 3 · Amount ₹30.00"));
  EXPECT_EQ(h.find_all("Edit expense").size(), 3u);
}

}  // namespace
}  // namespace qv
