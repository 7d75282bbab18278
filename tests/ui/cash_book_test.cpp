// The Cash / Bank book screen over a real book: the opening by mode, the order of a day's rows,
// the strict period and the failure line.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/cash_book/cash_book.h"
#include "ui/harness.h"

namespace qv {
namespace {

class CashBookScreenTest : public ::testing::Test {
 protected:
  // With the clock fixed at 15 March 2025, the screen's default period is 1 to 15 March. TearDown
  // unfixes it so later tests see the real clock.
  void SetUp() override { set_fixed_now(LocalDateTime{*parse_ymd("2025-03-15"), 10, 0, 0}); }
  void TearDown() override { set_fixed_now(std::nullopt); }

  void sql(const std::string& statement) {
    auto r = h.db().execute(statement);
    ASSERT_TRUE(r) << r.error();
  }
  void entry(const char* kind, const char* date, double amount, const char* mode, int id = 0) {
    // id 0 means no id is given, so the database picks the row's own id.
    std::string ids = id ? std::to_string(id) + ", " : "";
    // Every entry's party is 'P'. std::to_string writes the amount with six decimals, for example
    // 1000.000000.
    sql("INSERT INTO payments (" + std::string(id ? "id, " : "") + "kind, entry_date, party_name, amount, mode) VALUES (" +
        ids + "'" + kind + "', '" + date + "', 'P', " + std::to_string(amount) + ", '" + mode + "')");
  }
  void expense(const char* date, double total, const char* mode) {
    // Taxable and total get the same figure.
    sql("INSERT INTO expenses (expense_date, taxable, total, mode) VALUES ('" + std::string(date) + "', " +
        std::to_string(total) + ", " + std::to_string(total) + ", '" + mode + "')");
  }
  void start() {
    screen = CashBookScreen(h.db());
    h.show([&](Ui& ui) { show_cash_book(screen, ui, h.db()); });
    h.frame(2);  // scroll areas take their height from the frame before
  }
  std::vector<std::string> types() const {
    std::vector<std::string> out;
    for (const CashBookRow& row : screen.book.rows) out.push_back(row.type);
    return out;
  }

  test::Harness h;
  CashBookScreen screen;
};

TEST_F(CashBookScreenTest, StartsOnThisMonthAndShowsAnEmptyBook) {
  start();
  EXPECT_EQ(ymd(screen.from), "2025-03-01");
  EXPECT_EQ(ymd(screen.to), "2025-03-15");
  EXPECT_TRUE(h.shows("No cash/bank movements in this period."));
  EXPECT_TRUE(h.shows("Total entries"));
  EXPECT_EQ(h.find_all("₹0.00").size(), 4u);
}

TEST_F(CashBookScreenTest, OpeningFollowsTheMode) {
  // Entries before 1 March add to the opening. Cash is 5000 + 1000 = 6000, Bank is 20000 + 700 =
  // 20700, and UPI has no opening and no entries. All modes is 25000 + 1700 = 26700.
  sql("UPDATE business SET opening_cash = 5000, opening_bank = 20000");
  entry("Receipt", "2025-02-20", 1000, "Cash");
  entry("Receipt", "2025-02-21", 700, "Bank");
  start();
  struct Case {
    const char* mode;
    const char* opening;
  } cases[] = {{"Cash", "₹6000.00"}, {"Bank", "₹20700.00"}, {"UPI", "₹0.00"}, {"All modes", "₹26700.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(h.choose("cb_mode", c.mode));
    ASSERT_TRUE(h.click("Refresh"));
    EXPECT_TRUE(h.shows(c.opening));
  }
}

TEST_F(CashBookScreenTest, RowsOfADayComeByTypeThenNumberText) {
  entry("Receipt", "2025-03-05", 100, "Cash", 9);
  entry("Receipt", "2025-03-05", 100, "Cash", 10);
  entry("Payment", "2025-03-05", 50, "Cash");
  expense("2025-03-05", 20, "Cash");
  start();
  // Within a day, rows sort by type text and then by number as text, so "R-10" comes before "R-9"
  // because '1' sorts before '9'.
  EXPECT_EQ(types(), (std::vector<std::string>{"Expense", "Payment", "Receipt", "Receipt"}));
  ASSERT_EQ(screen.book.rows.size(), 4u);
  EXPECT_EQ(screen.book.rows[2].number, "R-10");
  EXPECT_EQ(screen.book.rows[3].number, "R-9");
  EXPECT_TRUE(h.shows("R-10")) ;
  // 100 + 100 − 50 − 20 = 130 from an opening of 0.
  EXPECT_TRUE(h.shows("₹130.00")) ;  // closing
}

TEST_F(CashBookScreenTest, PeriodIsStrictAndAReversedRangeIsRefused) {
  entry("Receipt", "2025-03-05", 100, "Cash");
  start();
  // A text that is not a whole real date leaves the period as it was.
  for (const char* bad : {"2025-3-1", "2025-02-30", "x"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(h.type("cb_from", bad));
    EXPECT_EQ(ymd(screen.from), "2025-03-01");
  }
  // 20 March falls after the period's end of 15 March.
  ASSERT_TRUE(h.type("cb_from", "2025-03-20"));
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_TRUE(h.shows(kCashBookRangeReversed));
  EXPECT_EQ(screen.book.rows.size(), 1u);  // the previous book stays
  ASSERT_TRUE(h.type("cb_from", "2025-03-01"));
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_FALSE(h.shows(kCashBookRangeReversed));
}

TEST_F(CashBookScreenTest, AFailedReadKeepsTheBookAndShowsWhy) {
  entry("Receipt", "2025-03-05", 100, "Cash");
  start();
  // With the table renamed the read fails. The entry made without an id got id 1 and still shows
  // as R-1 from the kept book.
  sql("ALTER TABLE payments RENAME TO payments_away");
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_FALSE(screen.error.empty());
  EXPECT_TRUE(h.shows(screen.error));
  EXPECT_TRUE(h.shows("R-1"));
  sql("ALTER TABLE payments_away RENAME TO payments");
  // With the table back, a clean read clears the error.
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_TRUE(screen.error.empty());
}

}  // namespace
}  // namespace qv
