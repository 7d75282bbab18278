/*
 * Tests the expense store. It checks the defaults of Expense::make, and how save_expense rounds
 * the taxable amount, clamps the GST rate and splits the tax into equal CGST and SGST halves. It
 * also covers the store's refusals, read-back and in-place update, deletion, the fallback for a
 * bad stored date, search, and failed writes. The fixture fixes "now" at 2026-03-05 10:00 in SetUp
 * and clears it in TearDown, so default and fallback dates are predictable. save_expense writes
 * its rounded figures and new id back into the record it is given, and the tests check that record
 * alongside the stored row.
 */
#include "db/expenses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "platform/dates.h"

namespace qv {
namespace {

class ExpensesTest : public test::DbTest {
 protected:
  void SetUp() override {
    test::DbTest::SetUp();
    // The fixed clock makes the default date in NewRecordDefaults and the fallback date for
    // unparsable stored dates both 2026-03-05.
    set_fixed_now(LocalDateTime{*parse_ymd("2026-03-05"), 10, 0, 0});
  }
  // Clears the fixed clock so later tests see the real time again.
  void TearDown() override { set_fixed_now(std::nullopt); }

  Expense expense(const std::string& date, const std::string& category, double taxable, double rate = 0) {
    Expense e = Expense::make();
    e.expense_date = *parse_ymd(date);
    e.category = category;
    e.taxable = taxable;
    e.gst_rate = rate;
    return e;
  }
  // Returns the new or existing id. If the save fails, the expectation reports the error and 0 is
  // returned.
  int64_t add(Expense e) {
    auto id = save_expense(db, e);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Keeps the order list_expenses returned, so the tests check ordering as well as membership.
  std::vector<int64_t> ids(std::string_view search) {
    std::vector<int64_t> out;
    auto list = list_expenses(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& e : *list) out.push_back(e.id);
    }
    return out;
  }
};

TEST_F(ExpensesTest, NewRecordDefaults) {
  Expense e = Expense::make();
  EXPECT_EQ(e.id, 0);
  EXPECT_EQ(ymd(e.expense_date), "2026-03-05");
  EXPECT_EQ(e.category, "Other");
  EXPECT_EQ(e.mode, "Cash");
  EXPECT_FALSE(e.claim_itc);
  EXPECT_EQ(e.taxable + e.gst_rate + e.cgst + e.sgst + e.igst + e.total, 0);
}

TEST_F(ExpensesTest, GstIsSplitIntoEqualHalvesAndStored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double taxable, rate, igst_in;
    double taxable_out, rate_out, half, total;
  };
  // Example: 1000 at 18% gives a tax of 180, split into halves of 90 each, for a total of 1180. In
  // the last row, 0.01 at 28% is 0.0028 of tax, which rounds to 0, so the total stays 0.01.
  const Case cases[] = {
      {1000, 18, 0, 1000, 18, 90, 1180},
      {99.995, 5, 0, 100, 5, 2.5, 105},       // halves away from zero
      {10.01, 5, 0, 10.01, 5, 0.25, 10.51},   // tax 0.5005 -> 0.5, each half 0.25
      {100, 40, 0, 100, 28, 14, 128},         // rate clamped to 28
      {100, -5, 0, 100, 0, 0, 100},           // and to 0, with no tax
      {100, nan, 0, 100, 0, 0, 100},          // a rate that is no number counts as 0
      {250, 12, 30, 250, 12, 15, 280},        // igst is always cleared
      {0.01, 28, 0, 0.01, 28, 0, 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.taxable) + " at " + std::to_string(c.rate));
    Expense e = expense("2026-01-10", "Fuel", c.taxable, c.rate);
    e.igst = c.igst_in;
    // Setting both halves to 999 shows the save works them out again instead of keeping what it
    // was given.
    e.cgst = e.sgst = 999;  // worked out anew
    auto id = save_expense(db, e);
    ASSERT_TRUE(id) << id.error();
    EXPECT_EQ(e.id, *id);
    // Each figure is checked on the record passed in, which the save updates in place, and on the
    // row read back.
    for (const Expense& x : {e, *get_expense(db, *id)}) {
      EXPECT_EQ(x.taxable, c.taxable_out);
      EXPECT_EQ(x.gst_rate, c.rate_out);
      EXPECT_EQ(x.cgst, c.half);
      EXPECT_EQ(x.sgst, c.half);
      EXPECT_EQ(x.igst, 0);
      EXPECT_EQ(x.total, c.total);
    }
  }
}

TEST_F(ExpensesTest, RefusalsComeAfterRoundingAndWriteNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* category;
    double taxable, rate;
    double taxable_after;
    const char* error;
  };
  // NaN and infinity come back as 0 in the record, and 0.004 rounds to 0. All three are then
  // refused as not greater than zero.
  const Case cases[] = {
      {"   ", 0, 0, 0, "Category is required."},  // the category is tested first
      {"\t\u3000", 500, 18, 500, "Category is required."},
      {"", 500, 0, 500, "Category is required."},
      {"Fuel", 0.004, 18, 0, "Expense amount must be greater than zero."},
      {"Fuel", -100, 18, -100, "Expense amount must be greater than zero."},
      {"Fuel", 0, 18, 0, "Expense amount must be greater than zero."},
      {"Fuel", nan, 5, 0, "Expense amount must be greater than zero."},
      {"Fuel", std::numeric_limits<double>::infinity(), 5, 0, "Expense amount must be greater than zero."},
  };
  int64_t kept = add(expense("2026-01-01", "Rent", 100));
  auto before = rows("expenses");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.taxable));
    // Each case is tried as a new expense (id 0) and as an update of the kept row. Both are
    // refused, and the record's id is left unchanged.
    for (int64_t id : {int64_t{0}, kept}) {
      Expense e = expense("2026-01-10", c.category, c.taxable, c.rate);
      e.id = id;
      auto r = save_expense(db, e);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(e.taxable, c.taxable_after);  // the form shows the rounded figures
      EXPECT_EQ(e.id, id);
    }
  }
  // The kept row is compared too, so a refused update must not have touched it.
  EXPECT_EQ(rows("expenses"), before);
}

TEST_F(ExpensesTest, EveryFieldReadsBackAndUpdatesInPlace) {
  Expense e = expense("2025-12-31", " Travel ", 1000, 12);
  e.description = "Cab to client";
  e.vendor_name = "City Cabs";
  e.mode = "UPI";
  e.reference = "UTR 4455";
  e.claim_itc = true;
  e.notes = "Quarter end";
  int64_t id = add(e);
  ASSERT_GT(id, 0);

  auto back = get_expense(db, id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->id, id);
  EXPECT_EQ(ymd(back->expense_date), "2025-12-31");
  // The category is stored with its spaces, even though the blank check treats whitespace-only
  // text as empty.
  EXPECT_EQ(back->category, " Travel ");  // texts are stored untrimmed
  EXPECT_EQ(back->description, "Cab to client");
  EXPECT_EQ(back->vendor_name, "City Cabs");
  EXPECT_EQ(back->mode, "UPI");
  EXPECT_EQ(back->reference, "UTR 4455");
  EXPECT_TRUE(back->claim_itc);
  EXPECT_EQ(back->notes, "Quarter end");
  // 1000 at 12% gives 120 of tax, so the total is 1120.
  EXPECT_EQ(back->total, 1120);

  back->taxable = 2000;
  back->claim_itc = false;
  auto again = save_expense(db, *back);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, id);
  // A single row shows the save updated in place rather than inserting. 2000 at 12% is 2240, and
  // the ".0" shows the total is stored as a real.
  EXPECT_EQ(column("SELECT total || '|' || claim_itc FROM expenses"), std::vector<std::string>{"2240.0|0"});

  ASSERT_TRUE(db.execute("UPDATE expenses SET claim_itc = 5"));
  EXPECT_TRUE(get_expense(db, id)->claim_itc);  // any non-zero value
}

TEST_F(ExpensesTest, UpdateOfADeletedExpenseIsRefused) {
  Expense e = expense("2026-01-10", "Rent", 100);
  int64_t id = add(e);
  ASSERT_TRUE(delete_expense(db, id));
  // Deleting an id that is already gone succeeds too.
  ASSERT_TRUE(delete_expense(db, id));  // nothing there: still fine
  EXPECT_EQ(get_expense(db, id).error(), kNoRows);
  e.id = id;
  // A save that carries a deleted id is refused rather than inserted again, so the table stays
  // empty.
  auto r = save_expense(db, e);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Expense no longer exists.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses"), 0);
}

TEST_F(ExpensesTest, UnparsableStoredDateReadsAsToday) {
  int64_t id = add(expense("2025-06-01", "Rent", 100));
  // A wrong format, an impossible date and an empty string all read back as the fixed today.
  for (const char* stored : {"31/12/2024", "2024-02-30", ""}) {
    ASSERT_TRUE(db.execute("UPDATE expenses SET expense_date = ?1", stored));
    EXPECT_EQ(ymd(get_expense(db, id)->expense_date), "2026-03-05") << stored;
  }
  // A blob in a text column fails the single read and the whole list alike.
  ASSERT_TRUE(db.execute("UPDATE expenses SET category = X'00'"));  // not text: the read fails
  EXPECT_FALSE(get_expense(db, id));
  EXPECT_FALSE(list_expenses(db, ""));
}

TEST_F(ExpensesTest, SearchBindsTheTextUnchangedAndListsNewestFirst) {
  Expense diesel = expense("2026-02-01", "Vehicle", 500);
  diesel.description = "Diesel FUEL";
  int64_t a = add(diesel);
  Expense rent = expense("2026-02-10", "Rent", 20000);
  rent.vendor_name = "Patil Estates";
  rent.mode = "Bank";
  rent.reference = "NEFT-77";
  int64_t b = add(rent);
  int64_t c = add(expense("2026-02-01", "Stationery 10%", 80));
  int64_t d = add(expense("2025-12-25", "Fuel", 300));

  // Newest date first; a and c share 2026-02-01, and c, added later, comes first.
  EXPECT_EQ(ids(""), (std::vector<int64_t>{b, c, a, d}));  // date, then id, newest first
  struct Case {
    const char* search;
    std::vector<int64_t> found;
  };
  // Matching ignores case and looks at description, category, vendor, reference and mode. A "%" or
  // "_" in the search acts as a wildcard, so "s%1" matches "Stationery 10%" and "R_nt" matches
  // "Rent".
  const Case cases[] = {
      {"fuel", {a, d}},      // description in other case, category
      {"patil", {b}},        // vendor
      {"neft", {b}},         // reference
      {"bank", {b}},         // mode
      {"cash", {c, a, d}},   // the default mode
      {"s%1", {c}},          // "%" inside is a wildcard
      {"R_nt", {b}},
      {" fuel", {a}},        // not trimmed: only "Diesel FUEL" has the space
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.search);
    EXPECT_EQ(ids(k.search), k.found);
  }
}

TEST_F(ExpensesTest, FailedWritesReturnTheDatabaseTextAndChangeNothing) {
  int64_t id = add(expense("2026-01-01", "Rent", 100));
  auto before = rows("expenses");
  // abort_on makes that kind of write on expenses fail. The database's error text is what
  // save_expense returns.
  abort_on("INSERT ON expenses");
  Expense fresh = expense("2026-01-02", "Fuel", 50);
  EXPECT_EQ(save_expense(db, fresh).error(), "forced failure");
  // A failed insert leaves the record's id at 0, so the form still treats it as new.
  EXPECT_EQ(fresh.id, 0);
  stop_aborting();
  abort_on("UPDATE ON expenses");
  Expense changed = *get_expense(db, id);
  changed.taxable = 999;
  EXPECT_EQ(save_expense(db, changed).error(), "forced failure");
  stop_aborting();
  abort_on("DELETE ON expenses");
  EXPECT_EQ(delete_expense(db, id).error(), "forced failure");
  stop_aborting();
  // After the failed insert, update and delete, the table is exactly as it was.
  EXPECT_EQ(rows("expenses"), before);
}

}  // namespace
}  // namespace qv
