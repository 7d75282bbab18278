/*
 * Tests cash_bank_book, which builds a dated ledger of receipts, payments and expenses for a date
 * range and an optional mode. The opening is the profile's cash and bank base plus every earlier
 * movement since the as-of date. Each row carries a running balance, and the inflow, outflow and
 * closing totals follow from the rows. The ReportTest fixture sets the profile balances and
 * inserts numbered rows: R- for receipts, P- for payments (the two share one counter) and E- for
 * expenses.
 */
#include "db/cash_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.h"

namespace qv {
namespace {

using Texts = std::vector<std::string>;

class CashBookTest : public test::ReportTest {
 protected:
  // A failure is recorded by EXPECT and an empty CashBook is returned, so the calling test carries
  // on.
  CashBook book(const std::string& from, const std::string& to, const std::string& mode) {
    auto b = cash_bank_book(db, from, to, mode);
    EXPECT_TRUE(b) << b.error();
    return b ? *b : CashBook{};
  }
  double opening(const std::string& mode, const std::string& from = "2025-04-01") {
    return book(from, "2025-04-30", mode).opening;
  }
  static Texts numbers(const CashBook& b) {
    Texts out;
    for (const auto& r : b.rows) out.push_back(r.number);
    return out;
  }
};

TEST_F(CashBookTest, EmptyBookOpensAndClosesOnTheProfileBalances) {
  set_business(5000, 20000, "");
  const CashBook b = book("2025-04-01", "2025-04-30", "");
  EXPECT_TRUE(b.rows.empty());
  EXPECT_EQ(b.opening, 25000);
  EXPECT_EQ(b.inflows, 0);
  EXPECT_EQ(b.outflows, 0);
  EXPECT_EQ(b.closing, 25000);
}

TEST_F(CashBookTest, OpeningTakesTheModesBaseAndItsEarlierMovements) {
  set_business(5000, 20000, "");
  // Modes match case-sensitively: "Cash" takes the cash base, "Bank" the bank base, an empty mode
  // takes both, and any other mode starts at zero.
  EXPECT_EQ(opening("Cash"), 5000);
  EXPECT_EQ(opening("Bank"), 20000);
  EXPECT_EQ(opening("cash"), 0);
  EXPECT_EQ(opening("UPI"), 0);

  payment({.date = "2025-03-10", .amount = 700, .mode = "Bank"});
  EXPECT_EQ(opening("Cash"), 5000);
  payment({.date = "2025-03-11", .amount = 1000, .mode = "Cash"});
  EXPECT_EQ(opening("Cash"), 6000);
  expense({.date = "2025-03-12", .total = 250, .mode = "Cash"});
  payment({.kind = "Payment", .date = "2025-03-13", .amount = 100, .mode = "UPI"});
  payment({.kind = "Refund", .date = "2025-03-13", .amount = 1e6, .mode = "Cash"});  // neither kind: never counts

  struct Case {
    const char* mode;
    double opening;
  };
  // Cash 5000+1000-250 gives 5750, Bank 20000+700 gives 20700, all modes 25000+700+1000-250-100
  // give 26350, UPI is -100, and the Refund never counts.
  for (const Case& c : {Case{"Cash", 5750}, Case{"Bank", 20700}, Case{"", 26350}, Case{"UPI", -100}}) {
    EXPECT_EQ(opening(c.mode), c.opening) << c.mode;
  }
}

TEST_F(CashBookTest, AsOfDateStartsTheOpeningAndNeverHidesRangeRows) {
  // The as-of date is trimmed of spaces, and movements before it stay out of the opening: 10, not
  // 110.
  set_business(0, 0, " 2024-04-01 ");
  payment({.date = "2024-03-31", .amount = 100});
  payment({.date = "2024-04-01", .amount = 10});
  EXPECT_EQ(opening("", "2024-04-05"), 10);
  const CashBook b = book("2024-03-31", "2024-04-30", "");
  // The range starts before the as-of date, so the opening is 0 but the earlier row is still
  // listed.
  EXPECT_EQ(b.opening, 0);
  EXPECT_EQ(numbers(b), (Texts{"R-1", "R-2"}));

  set_business(0, 0, "   ");  // spaces only: no as-of date
  EXPECT_EQ(opening("", "2024-04-05"), 110);
}

TEST_F(CashBookTest, RangeBoundsAreIncludedAndNotInTheOpening) {
  payment({.date = "2025-04-01", .amount = 1});
  payment({.date = "2025-04-30", .amount = 2});
  payment({.date = "2025-05-01", .amount = 4});
  const CashBook b = book("2025-04-01", "2025-04-30", "");
  EXPECT_EQ(b.opening, 0);
  EXPECT_EQ(numbers(b), (Texts{"R-1", "R-2"}));
  EXPECT_EQ(b.closing, 3);

  // A reversed range lists no rows; its opening counts everything before the from date (1+2), and
  // the closing equals the opening.
  const CashBook reversed = book("2025-05-01", "2025-04-01", "");
  EXPECT_TRUE(reversed.rows.empty());
  EXPECT_EQ(reversed.opening, 3);
  EXPECT_EQ(reversed.closing, 3);
}

TEST_F(CashBookTest, SameDayRowsRunExpensePaymentReceiptThenNumberAsText) {
  // Eight earlier payments use up numbers 1 to 8, so the receipts become R-9 and R-10 and the
  // payment P-11.
  for (int i = 0; i < 8; ++i) payment({.kind = "Payment", .date = "2020-01-01", .amount = 0});
  payment({.date = "2025-04-02", .amount = 50, .reference = "chq 1"});
  payment({.date = "2025-04-02", .amount = 60, .reference = "ref", .notes = "n"});
  payment({.kind = "Payment", .date = "2025-04-02", .amount = 30});                 // P-11
  expense({.date = "2025-04-02", .total = 20, .category = "Rent", .description = "", .reference = "r-7"});
  expense({.date = "2025-04-01", .total = 5, .vendor = "Shop", .description = "Tea"});

  const CashBook b = book("2025-04-01", "2025-04-30", "");
  // Rows sort by date, then Expense, Payment, Receipt, then number as text, which puts "R-10"
  // before "R-9".
  EXPECT_EQ(numbers(b), (Texts{"E-2", "E-1", "P-11", "R-10", "R-9"}));
  std::vector<double> balances;
  for (const auto& r : b.rows) balances.push_back(r.balance);
  // From an opening of 0: -5, then -20 to -25, -30 to -55, +60 to 5, and +50 to 55.
  EXPECT_EQ(balances, (std::vector<double>{-5, -25, -55, 5, 55}));
  EXPECT_EQ(b.inflows, 110);
  EXPECT_EQ(b.outflows, 55);
  EXPECT_EQ(b.closing, 55);

  const auto& e1 = b.rows[0];
  EXPECT_EQ(e1.type, "Expense");
  EXPECT_EQ(e1.party, "Shop");
  EXPECT_EQ(e1.text, "Tea");
  EXPECT_EQ(ymd(e1.date), "2025-04-01");
  const auto& e2 = b.rows[1];
  EXPECT_EQ(e2.party, "Rent");   // no vendor: the category
  EXPECT_EQ(e2.text, "r-7");     // no description: the reference
  EXPECT_EQ(b.rows[3].text, "n");       // notes before the reference
  EXPECT_EQ(b.rows[4].text, "chq 1");   // no notes: the reference
  EXPECT_EQ(b.rows[3].inflow, 60);
  EXPECT_EQ(b.rows[2].outflow, 30);
}

TEST_F(CashBookTest, ModeFilterKeepsOnlyExactModeRows) {
  payment({.date = "2025-04-02", .amount = 50, .mode = "Cash"});
  payment({.date = "2025-04-02", .amount = 60, .mode = "cash"});
  expense({.date = "2025-04-03", .total = 20, .mode = "Bank"});
  EXPECT_EQ(numbers(book("2025-04-01", "2025-04-30", "Cash")), (Texts{"R-1"}));
  EXPECT_EQ(numbers(book("2025-04-01", "2025-04-30", "cash")), (Texts{"R-2"}));
  EXPECT_EQ(numbers(book("2025-04-01", "2025-04-30", "Bank")), (Texts{"E-1"}));
  EXPECT_EQ(book("2025-04-01", "2025-04-30", "").rows.size(), 3u);
}

TEST_F(CashBookTest, EachStepRoundsTheRoundedBalance) {
  set_business(100, 0, "");
  // Each 0.004 rounds to nothing at its step, so the balance stays 100 and both totals stay 0.
  payment({.date = "2025-04-02", .amount = 0.004});
  payment({.kind = "Payment", .date = "2025-04-03", .amount = 0.004});
  const CashBook b = book("2025-04-01", "2025-04-30", "");
  ASSERT_EQ(b.rows.size(), 2u);
  EXPECT_EQ(b.rows[0].balance, 100);
  EXPECT_EQ(b.rows[1].balance, 100);
  EXPECT_EQ(b.inflows, 0);
  EXPECT_EQ(b.outflows, 0);
}

TEST_F(CashBookTest, UnparsableRangeDateIsTodayAndSortsLast) {
  // As text, "2025-04-1x" falls inside the range, but it cannot be parsed as a date, so its row is
  // dated the fixture's today and sorts after the others.
  payment({.date = "2025-04-1x", .amount = 1});  // inside the range as text
  payment({.date = "2025-04-20", .amount = 2});
  const CashBook b = book("2025-04-01", "2025-04-30", "");
  EXPECT_EQ(numbers(b), (Texts{"R-2", "R-1"}));
  EXPECT_EQ(ymd(b.rows[1].date), "2026-01-15");
}

TEST_F(CashBookTest, UnreadableProfileOrAmountFailsTheBook) {
  ASSERT_TRUE(db.execute("DELETE FROM business"));
  auto no_profile = cash_bank_book(db, "2025-04-01", "2025-04-30", "");
  ASSERT_FALSE(no_profile);
  EXPECT_EQ(no_profile.error(), kNoRows);

  // A row holding only its id, with every other column at its default, is enough to build the
  // book.
  ASSERT_TRUE(db.execute("INSERT INTO business (id) VALUES (1)"));
  ASSERT_TRUE(cash_bank_book(db, "2025-04-01", "2025-04-30", ""));
  payment({.date = "2019-01-01", .amount = 1});
  ASSERT_TRUE(db.execute("UPDATE payments SET amount = 'ten'"));  // long before the range
  auto bad_amount = cash_bank_book(db, "2025-04-01", "2025-04-30", "");
  ASSERT_FALSE(bad_amount);
  // Movements before the range are still read for the opening, so one unreadable amount fails the
  // whole book.
  EXPECT_FALSE(bad_amount.error().empty());
}

}  // namespace
}  // namespace qv
