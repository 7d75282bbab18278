/*
 * Checks the dashboard queries on the report fixture, whose clock is frozen to a fixed current
 * month that freeze() can move. Rows are inserted directly through the fixture's invoice, bill,
 * payment and product helpers, with no business rules in between. Stats count every document but
 * sum only finalized money whose date text starts with the current month. Some counts fail the
 * whole call and others fall back to zero. The chart returns one entry per month, ending with the
 * current one.
 */
#include "db/dashboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.h"

namespace qv {
namespace {

using Texts = std::vector<std::string>;
using Ids = std::vector<int64_t>;

class DashboardTest : public test::ReportTest {
 protected:
  // Collects only the month labels of the chart for the requested number of months.
  std::vector<std::string> labels(uint32_t months) {
    std::vector<std::string> out;
    auto chart = dashboard_chart(db, months);
    EXPECT_TRUE(chart) << chart.error();
    if (chart) {
      for (const auto& m : *chart) out.push_back(m.label);
    }
    return out;
  }
  // Inserts a product directly and sets is_service only for the "service" type, which the
  // low-stock checks rely on.
  int64_t product(const std::string& name, const std::string& type, double stock, double reorder) {
    return exec_id(db.execute("INSERT INTO products (name, item_type, is_service, stock_qty, reorder_level) "
                              "VALUES (?1,?2,?3,?4,?5)",
                              name, type, type == "service", stock, reorder));
  }
};

TEST_F(DashboardTest, CountsAndThisMonthsFinalizedMoney) {
  customer("A");
  customer("B");
  supplier("S");
  // The helper's default status counts as finalized here. Month sales 118 + 112 = 230 and tax 9 +
  // 9 + 12 = 30 leave out the previous month, the draft and the cancelled invoice.
  invoice({.no = "I1", .date = "2026-01-01", .grand = 118, .cgst = 9, .sgst = 9});
  invoice({.no = "I2", .date = "2026-01-31", .grand = 112, .igst = 12});
  invoice({.no = "I3", .date = "2025-12-31", .grand = 1000, .igst = 180});  // last month
  invoice({.no = "I4", .date = "2026-01-10", .grand = 500, .status = "Draft", .igst = 90});
  invoice({.no = "I5", .date = "2026-01-11", .grand = 700, .status = "Cancelled", .igst = 70});
  bill({.no = "B1", .date = "2026-01-05", .grand = 300});
  bill({.no = "B2", .date = "2026-01-06", .grand = 50, .status = "Draft"});
  // Stock 2 is at or below the reorder level 5, so it is the one low-stock product.
  product("Low", "goods", 2, 5);

  auto s = dashboard_stats(db);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->customers, 2);
  EXPECT_EQ(s->products, 1);
  EXPECT_EQ(s->invoices, 5);
  EXPECT_EQ(s->draft_invoices, 1);
  EXPECT_EQ(s->suppliers, 1);
  EXPECT_EQ(s->purchase_bills, 2);
  EXPECT_DOUBLE_EQ(s->month_sales, 230);
  EXPECT_DOUBLE_EQ(s->month_tax, 30);
  EXPECT_DOUBLE_EQ(s->month_purchases, 300);
  EXPECT_EQ(s->low_stock, 1);
}

TEST_F(DashboardTest, MonthIsEveryDateTextThatBeginsWithIt) {
  struct Case {
    const char* date;
    bool in_january;
  };
  // The month is matched as a text prefix, so trailing junk or a space still counts, while a
  // single-digit month does not.
  const Case cases[] = {{"2026-01-01", true}, {"2026-01-31", true}, {"2026-01", true},
                        {"2026-01-99x", true}, {"2025-12-31", false}, {"2026-02-01", false},
                        {"2026-1-05", false}, {"2026-0", false}, {"2026-01 ", true}};
  double expected = 0;
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own power of two, so the sum shows exactly which rows counted. The true
    // cases 0, 1, 2, 3 and 8 give 1 + 2 + 4 + 8 + 256 = 271, an exact double sum that EXPECT_EQ
    // can compare.
    const double amount = 1 << n;
    invoice({.no = "I" + std::to_string(n), .date = c.date, .grand = amount});
    bill({.no = "B" + std::to_string(n), .date = c.date, .grand = amount});
    if (c.in_january) expected += amount;
    ++n;
  }
  auto s = dashboard_stats(db);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->month_sales, expected);
  EXPECT_EQ(s->month_purchases, expected);
  auto chart = dashboard_chart(db, 1);
  ASSERT_TRUE(chart) << chart.error();
  EXPECT_EQ(chart->back().sales, expected);
  EXPECT_EQ(chart->back().purchases, expected);
}

TEST_F(DashboardTest, OnlyTheFirstCountsAndMonthSalesFailTheStats) {
  invoice({.no = "I1", .date = "2026-01-01", .grand = 118});
  // With the supplier and bill tables hidden, their counts and month purchases fall back to 0
  // while the stats still succeed.
  hide_table("suppliers");
  hide_table("purchase_bills");
  auto s = dashboard_stats(db);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->suppliers, 0);
  EXPECT_EQ(s->purchase_bills, 0);
  EXPECT_EQ(s->month_purchases, 0);
  EXPECT_DOUBLE_EQ(s->month_sales, 118);

  // A missing customers table fails the whole call and passes the database's error text through.
  hide_table("customers");
  auto failed = dashboard_stats(db);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("no such table: customers"), std::string::npos) << failed.error();
}

TEST_F(DashboardTest, LowStockCountsGoodsAtOrBelowAReorderLevelAboveZero) {
  product("bolt", "goods", 5, 5);      // equal: low
  product("Axle", "goods", 5, 10);     // low, same stock as bolt
  // Raw material counts as stock, and a negative quantity sorts first.
  product("Cog", "raw", -1, 3);        // low, lowest stock
  product("Never", "goods", 0, 0);     // no reorder level
  product("Plenty", "goods", 11, 10);  // above
  // A reorder level of 0 disables the check, and services never count even when their stock is
  // below the level.
  product("Fitting", "service", 0, 5); // a service never counts

  auto s = dashboard_stats(db);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->low_stock, 3);

  auto list = low_stock_products(db, 12);
  ASSERT_TRUE(list) << list.error();
  std::vector<std::string> names;
  for (const auto& p : *list) names.push_back(p.name);
  EXPECT_EQ(names, (Texts{"Cog", "Axle", "bolt"}));
  EXPECT_EQ((*list)[0].item_type, ItemType::Raw);
  EXPECT_DOUBLE_EQ((*list)[0].stock_qty, -1);
  EXPECT_DOUBLE_EQ((*list)[0].reorder_level, 3);

  // The argument caps the list length.
  auto two = low_stock_products(db, 2);
  ASSERT_TRUE(two) << two.error();
  EXPECT_EQ(two->size(), 2u);
}

TEST_F(DashboardTest, ChartMonthsEndWithTheCurrentOneAcrossTheYearEnd) {
  EXPECT_EQ(labels(6), (Texts{"Aug 25", "Sep 25", "Oct 25", "Nov 25", "Dec 25", "Jan 26"}));
  // Zero months still yields the current month, and 100 is capped at 24 months ending with it.
  EXPECT_EQ(labels(0), (Texts{"Jan 26"}));
  EXPECT_EQ(labels(100).size(), 24u);
  EXPECT_EQ(labels(100).front(), "Feb 24");
  // Moving the frozen clock to a month's last day still ends the chart on that month, and the
  // labels cross the year boundary.
  freeze("2026-02-28");
  EXPECT_EQ(labels(6), (Texts{"Sep 25", "Oct 25", "Nov 25", "Dec 25", "Jan 26", "Feb 26"}));
  freeze("2025-12-01");
  EXPECT_EQ(labels(2), (Texts{"Nov 25", "Dec 25"}));
}

TEST_F(DashboardTest, ChartSumsFinalizedDocumentsPerMonth) {
  invoice({.no = "I1", .date = "2025-12-01", .grand = 100});
  invoice({.no = "I2", .date = "2025-12-31", .grand = 50.5});
  invoice({.no = "I3", .date = "2025-12-15", .grand = 999, .status = "Draft"});
  invoice({.no = "I4", .date = "2026-01-02", .grand = 7});
  bill({.no = "B1", .date = "2025-12-10", .grand = 40});
  bill({.no = "B2", .date = "2025-12-11", .grand = 60, .status = "Cancelled"});

  auto chart = dashboard_chart(db, 3);
  ASSERT_TRUE(chart) << chart.error();
  ASSERT_EQ(chart->size(), 3u);
  EXPECT_EQ((*chart)[0].label, "Nov 25");
  EXPECT_EQ((*chart)[0].sales, 0);
  EXPECT_EQ((*chart)[0].purchases, 0);
  // 100 + 50.5 = 150.5 from the two finalized invoices of that month. The draft invoice and the
  // cancelled bill are left out, and months with nothing sum to 0.
  EXPECT_DOUBLE_EQ((*chart)[1].sales, 150.5);
  EXPECT_DOUBLE_EQ((*chart)[1].purchases, 40);
  EXPECT_DOUBLE_EQ((*chart)[2].sales, 7);
  EXPECT_EQ((*chart)[2].purchases, 0);

  // Unlike the stats, the chart fails as a whole when the bill table is missing.
  hide_table("purchase_bills");
  auto failed = dashboard_chart(db, 3);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("purchase_bills"), std::string::npos) << failed.error();
}

TEST_F(DashboardTest, RecentInvoicesNewestFirstOfEveryStatusWithoutLines) {
  const int64_t a = invoice({.no = "I1", .date = "2026-01-05", .grand = 10, .status = "Draft"});
  const int64_t b = invoice({.no = "I2", .date = "2026-01-07", .grand = 20});
  const int64_t c = invoice({.no = "I3", .date = "2026-01-05", .grand = 30, .status = "Cancelled"});
  line(true, b, {.hsn = "1", .taxable = 20});
  const int64_t p = payment({.date = "2026-01-08", .amount = 20});
  allocate(p, "invoice", b, 20);

  // A limit of -1 returns every invoice. Equal dates put the higher id first, so I3 comes before
  // I1.
  auto all = recent_invoices(db, -1);
  ASSERT_TRUE(all) << all.error();
  std::vector<int64_t> ids;
  for (const auto& inv : *all) {
    ids.push_back(inv.id);
    EXPECT_TRUE(inv.items.empty());
    // The list carries no lines and a paid amount of 0, even though a payment was allocated to I2.
    EXPECT_EQ(inv.paid, 0);
  }
  EXPECT_EQ(ids, (Ids{b, c, a}));
  EXPECT_EQ((*all)[1].status, DocStatus::Cancelled);
  EXPECT_EQ(ymd((*all)[0].due_date), "2026-01-07");  // no due date: the invoice date

  auto one = recent_invoices(db, 1);
  ASSERT_TRUE(one) << one.error();
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].invoice_no, "I2");
  auto count = count_invoices(db);
  ASSERT_TRUE(count) << count.error();
  // count_invoices counts all three whatever the limit passed to recent_invoices.
  EXPECT_EQ(*count, 3);  // the dashboard's bounded list shows the whole count beside it
}

}  // namespace
}  // namespace qv
