// The Dashboard drawn over a real database: its cards, low-stock alerts, every invoice, the
// latest first, read a page at a time with their pills and edit buttons, a failed and a later clean refresh, and
// the painted chart with its compact amount labels and geometry.
#include "ui/dashboard/dashboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "models/fixed_clock.h"
#include "ui/dashboard/turnover_chart.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

class DashboardTest : public ::testing::Test {
 protected:
  // Tall enough to show the whole page without scrolling; the large list still runs past it.
  explicit DashboardTest(HarnessOptions options = {.display = {1280, 1600}}) : h(options) {}
  void SetUp() override { show(); }

  void show() {
    reload_dashboard(screen, h.db());
    h.show([this](Ui& ui) {
      if (auto a = show_dashboard(screen, ui, h.db())) action = a;
    });
    h.frame(2);
  }
  Db& db() { return h.db(); }
  // What "↻ Refresh" does; the scroll areas take the new height of their content in the
  // frame after it, as the frame loop's frames after any input give them.
  void refresh() {
    reload_dashboard(screen, db());
    h.frame(2);
  }

  void invoice(const std::string& no, const std::string& date, const std::string& status, double grand,
               double tax = 0) {
    auto r = db().execute(
        "INSERT INTO invoices (invoice_no, invoice_date, customer_name, status, cgst_total, sgst_total, grand_total) "
        "VALUES (?1, ?2, 'Asha Traders', ?3, ?4, ?4, ?5)",
        no, date, status, tax / 2, grand);
    ASSERT_TRUE(r) << r.error();
  }
  void product(const std::string& name, double stock, double reorder, const std::string& type = "goods") {
    auto r = db().execute(
        "INSERT INTO products (name, item_type, is_service, stock_qty, reorder_level) VALUES (?1, ?2, ?3, ?4, ?5)",
        name, type, type == "service" ? 1 : 0, stock, reorder);
    ASSERT_TRUE(r) << r.error();
  }
  // The value under a card's title: the label drawn right after it.
  std::string card(const std::string& title) const {
    const auto& items = h.items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
      if (items[i].kind == "label" && items[i].label == title) return items[i + 1].label;
    return "<no card " + title + ">";
  }
  // The number of the invoice at row i of the list.
  std::string invoice_no(std::size_t i) {
    auto row = screen.invoices.row(db(), i);
    return row ? (*row)->invoice_no : row.error();
  }
  Id invoice_id(std::size_t i) {
    auto row = screen.invoices.row(db(), i);
    return row ? (*row)->id : 0;
  }
  std::vector<const ProbeItem*> pills() const {
    std::vector<const ProbeItem*> out;
    for (const auto& i : h.items())
      if (i.kind == "pill") out.push_back(&i);
    return out;
  }

  FixedToday today{"2026-02-15"};
  Harness h;
  DashboardScreen screen;
  std::optional<DashboardAction> action;
};

TEST_F(DashboardTest, AnEmptyBookShowsZerosAndTheFirstInvoiceHint) {
  for (const char* title : {"Customers", "Products", "Invoices", "Drafts", "Suppliers", "Purchases", "Low stock"})
    EXPECT_EQ(card(title), "0") << title;
  for (const char* title : {"Month Sales", "Month GST", "Month Purchases"}) EXPECT_EQ(card(title), "₹0.00") << title;
  EXPECT_TRUE(h.shows("Total invoices: 0"));
  EXPECT_TRUE(h.shows("Invoice #"));  // the grid's header row is still drawn
  EXPECT_TRUE(h.shows("No invoices yet. Create your first invoice to get started."));
  EXPECT_FALSE(h.shows("Low stock alerts"));
  EXPECT_EQ(h.find("Open products"), nullptr);
  EXPECT_TRUE(screen.message.empty());
  // The chart's six months end with the current one.
  ASSERT_EQ(screen.months.size(), 6u);
  EXPECT_EQ(screen.months.front().label, "Sep 25");
  EXPECT_TRUE(h.shows("Feb 26"));
}

TEST_F(DashboardTest, LowStockListsTwelveAndCountsTheRest) {
  struct Case {
    int low;
    const char* more;  // null: no such line
  };
  const Case cases[] = {{15, "…and 3 more — open Products to see all."}, {12, nullptr}, {1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    ASSERT_TRUE(db().execute("DELETE FROM products"));
    for (int i = 0; i < c.low; ++i) product("Low " + std::to_string(100 + i), 1, 5);
    // Never low: no reorder level, a service, stock above the level.
    product("No level", -10, 0);
    product("Consulting", 0, 5, "service");
    product("Plenty", 9, 5);
    refresh();
    EXPECT_EQ(card("Low stock"), std::to_string(c.low));
    EXPECT_EQ(screen.stats.low_stock, c.low);
    EXPECT_EQ(screen.low_stock.size(), static_cast<std::size_t>(std::min(c.low, 12)));
    EXPECT_TRUE(h.shows("Low stock alerts"));
    EXPECT_TRUE(h.shows("Low 100"));
    EXPECT_FALSE(h.shows("No level"));
    EXPECT_FALSE(h.shows("Consulting"));
    EXPECT_FALSE(h.shows("Plenty"));
    if (c.more) {
      EXPECT_TRUE(h.shows(c.more));
    } else {
      EXPECT_FALSE(h.shows_containing("more — open Products"));
    }
  }
  // The alert card is drawn in the warning colour.
  const ProbeItem* count = nullptr;
  for (const auto& i : h.items())
    if (i.label == "Low stock") count = &i;
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text_color, rgb(180, 80, 40));
}

TEST_F(DashboardTest, DraftsAndCancelledAreListedAndCountedButOnlyFinalizedAreMonthMoney) {
  invoice("INV-0001", "2026-02-03", "Finalized", 1180, 180);
  invoice("INV-0002", "2026-02-05", "Draft", 500, 90);
  invoice("INV-0003", "2026-02-07", "Cancelled", 700, 100);
  invoice("INV-0004", "2026-01-31", "Finalized", 999, 99);  // last month
  refresh();
  EXPECT_EQ(card("Invoices"), "4");
  EXPECT_EQ(card("Drafts"), "1");
  EXPECT_EQ(card("Month Sales"), "₹1180.00");
  EXPECT_EQ(card("Month GST"), "₹180.00");
  EXPECT_TRUE(h.shows("Total invoices: 4"));
  // Newest first, each with the pill of its status.
  struct Row {
    const char* no;
    const char* status;
    PillColors colors;
  };
  const Row rows[] = {{"INV-0003", "Cancelled", PILL_RED},
                      {"INV-0002", "Draft", PILL_AMBER},
                      {"INV-0001", "Finalized", PILL_GREEN},
                      {"INV-0004", "Finalized", PILL_GREEN}};
  const auto shown = pills();
  ASSERT_EQ(shown.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].no);
    EXPECT_EQ(invoice_no(i), rows[i].no);
    EXPECT_EQ(shown[i]->label, rows[i].status);
    EXPECT_EQ(shown[i]->fill, rows[i].colors.dark_fill);
    EXPECT_EQ(shown[i]->text_color, rows[i].colors.dark_text);
  }
  EXPECT_TRUE(h.shows("₹700.00"));
  EXPECT_TRUE(h.shows("2026-02-07"));
  EXPECT_FALSE(h.shows("No invoices yet. Create your first invoice to get started."));
}

TEST_F(DashboardTest, ALargeBookListsEveryInvoiceLatestFirstDrawingOnlyTheRowsInView) {
  // Numbered against their dates, so the list's order is seen to be by date.
  ASSERT_TRUE(db().execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 180) "
      "INSERT INTO invoices (invoice_no, invoice_date, customer_name, status, grand_total) "
      "SELECT printf('INV-%04d', 181 - i), date('2025-01-01', '+' || i || ' days'), 'Asha Traders', 'Finalized', i "
      "FROM n"));
  refresh();
  ASSERT_EQ(screen.invoices.size(), 180u);
  EXPECT_EQ(invoice_no(0), "INV-0001");
  EXPECT_EQ(invoice_no(179), "INV-0180");
  EXPECT_EQ(card("Invoices"), "180");
  EXPECT_TRUE(h.shows("All invoices"));
  EXPECT_TRUE(h.shows("Total invoices: 180"));
  EXPECT_FALSE(h.shows_containing("more — open Sales invoices"));
  // Only the rows in view are drawn.
  const auto edits = h.find_all("Edit invoice");
  EXPECT_GT(edits.size(), 0u);
  EXPECT_LT(edits.size(), 40u);
  EXPECT_FALSE(h.shows("INV-0180"));
}

// An older or restored book has no date order index until it is built beside the window: the
// list waits for it (sorting a million invoices would hold the first frame for seconds) and is
// read once the shell says the build has ended, built or not.
TEST_F(DashboardTest, TheListWaitsForTheDateOrderAndIsReadOnceItsBuildEnded) {
  invoice("INV-0002", "2026-02-10", "Finalized", 500);
  invoice("INV-0001", "2026-02-11", "Draft", 200);
  ASSERT_TRUE(db().exec_batch("DROP INDEX " + dated_invoice_list_spec().order_index));
  refresh();
  EXPECT_TRUE(screen.awaiting_date_order);
  EXPECT_TRUE(h.shows("Putting the invoices in date order\u2026"));
  EXPECT_TRUE(h.shows("Total invoices: 2"));
  EXPECT_EQ(card("Invoices"), "2");
  EXPECT_TRUE(h.find_all("Edit invoice").empty());

  screen.wait_for_date_order = false;  // the build ended without the index: sorted as read
  refresh();
  EXPECT_FALSE(screen.awaiting_date_order);
  EXPECT_FALSE(h.shows("Putting the invoices in date order\u2026"));
  EXPECT_TRUE(h.shows("Total invoices: 2"));
  EXPECT_EQ(h.find_all("Edit invoice").size(), 2u);
  EXPECT_EQ(invoice_no(0), "INV-0001");
}

TEST_F(DashboardTest, TheQuickActionsAndRowButtonsReturnWhatWasChosen) {
  invoice("INV-0001", "2026-02-03", "Finalized", 100);
  invoice("INV-0002", "2026-02-04", "Draft", 200);
  refresh();
  using Kind = DashboardAction::Kind;
  struct Case {
    const char* caption;
    std::optional<std::size_t> nth;
    DashboardAction expected;
  };
  const Case cases[] = {
      {"+ New Invoice", std::nullopt, {Kind::NewInvoice}},
      {"Manage Customers", std::nullopt, {Kind::Customers}},
      {"Manage Products", std::nullopt, {Kind::Products}},
      {"Edit invoice", 1, {Kind::OpenInvoice, invoice_id(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    action.reset();
    ASSERT_TRUE(c.nth ? h.click_nth(c.caption, *c.nth) : h.click(c.caption));
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(*action, c.expected);
  }
  EXPECT_EQ(invoice_no(1), "INV-0001");
}

TEST_F(DashboardTest, AFailedRefreshKeepsTheFiguresAndACleanOneClearsTheMessage) {
  invoice("INV-0001", "2026-02-03", "Finalized", 1180, 180);
  product("Bolt", 1, 5);
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_EQ(card("Invoices"), "1");

  ASSERT_TRUE(db().execute("ALTER TABLE invoices RENAME TO invoices_away"));
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_FALSE(screen.message.empty());
  EXPECT_TRUE(h.shows(screen.message));
  const ProbeItem* line = h.find(screen.message);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text_color, rgb(255, 0, 0));
  // Stats, invoices and chart failed and kept what they had; the low-stock list still loaded.
  EXPECT_EQ(card("Invoices"), "1");
  EXPECT_TRUE(h.shows("INV-0001"));
  EXPECT_EQ(screen.months.size(), 6u);
  EXPECT_TRUE(h.shows("Bolt"));

  ASSERT_TRUE(db().execute("ALTER TABLE invoices_away RENAME TO invoices"));
  invoice("INV-0002", "2026-02-04", "Draft", 200);
  const std::string old_message = screen.message;
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_TRUE(screen.message.empty());
  EXPECT_FALSE(h.shows(old_message));
  EXPECT_EQ(card("Invoices"), "2");
}

TEST_F(DashboardTest, TheChartIsPaintedWithItsLegendAndGrid) {
  invoice("INV-0001", "2026-02-03", "Finalized", 50000);
  refresh();
  const ProbeItem* chart = h.find_id("turnover_chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_FLOAT_EQ(chart->max.y - chart->min.y, kChartHeight);
  for (const char* t : {"Sales", "Purchases", "Finalized documents only", "₹0", "₹12.5K", "₹25.0K", "₹37.5K",
                        "₹50.0K", "Sep 25", "Feb 26"})
    EXPECT_TRUE(h.shows(t)) << t;
  std::vector<std::pair<std::string, std::optional<Color32>>> swatches;
  for (const auto& i : h.items())
    if (i.kind == "swatch") swatches.emplace_back(i.id, i.fill);
  EXPECT_EQ(swatches, (std::vector<std::pair<std::string, std::optional<Color32>>>{{"Sales", kSalesColor},
                                                                                  {"Purchases", kPurchasesColor}}));
}

class NarrowDashboardTest : public DashboardTest {
 protected:
  NarrowDashboardTest() : DashboardTest(HarnessOptions{.display = {600, 1600}}) {}
};

TEST_F(NarrowDashboardTest, TheChartKeepsItsMinimumWidthAndScrollsSideways) {
  const ProbeItem* chart = h.find_id("turnover_chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_FLOAT_EQ(chart->max.x - chart->min.x, kChartMinWidth);
  EXPECT_LT(chart->clip_max.x - chart->clip_min.x, kChartMinWidth);
}

TEST(CompactRupees, UsesIndianUnitsWithTheSignOnTheNumber) {
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {{0, "₹0"},          {999, "₹999"},          {999.6, "₹1000"},       {1000, "₹1.0K"},
                        {99'999.9, "₹100.0K"}, {150'000, "₹1.5L"},  {25'000'000, "₹2.5Cr"}, {-1500, "₹-1.5K"},
                        {-0.4, "₹0"},       {0.5, "₹0"},            {1.5, "₹2"}};
  for (const Case& c : cases) EXPECT_EQ(compact_rupees(c.amount), c.text) << c.amount;
}

// The chart's shapes for six months in a rectangle `width` points wide at the origin.
std::vector<ChartShape> six_months(float width, double sales_of_last) {
  std::vector<MonthTurnover> months;
  for (const char* label : {"Sep 25", "Oct 25", "Nov 25", "Dec 25", "Jan 26", "Feb 26"})
    months.push_back({label, 0, 0});
  months.back().sales = sales_of_last;
  return turnover_chart_shapes(ImRect(0, 0, width, kChartHeight), months, true);
}

std::vector<const ChartShape*> of_kind(const std::vector<ChartShape>& shapes, ChartShape::Kind kind) {
  std::vector<const ChartShape*> out;
  for (const auto& s : shapes)
    if (s.kind == kind) out.push_back(&s);
  return out;
}

std::vector<std::string> axis_labels(const std::vector<ChartShape>& shapes) {
  std::vector<std::string> out;
  for (const ChartShape* s : of_kind(shapes, ChartShape::Kind::AxisLabel)) out.push_back(s->text);
  return out;
}

TEST(TurnoverChart, GridLabelsFollowTheLargestMonth) {
  struct Case {
    double sales;
    std::vector<std::string> labels;  // five distinct, rising labels, whatever the amounts
    bool reaches_top;
  };
  const Case cases[] = {{0, {"₹0", "₹1", "₹2", "₹3", "₹4"}, false},
                        {2.5, {"₹0", "₹1", "₹2", "₹3", "₹4"}, false},
                        {50'000, {"₹0", "₹12.5K", "₹25.0K", "₹37.5K", "₹50.0K"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sales);
    const auto shapes = six_months(1200, c.sales);
    EXPECT_EQ(axis_labels(shapes), c.labels);
    // Five lines from the bottom of the plot (280 - 42) up to its top (24), each followed by
    // its label, which stands right-aligned 8 points left of the plot.
    const auto lines = of_kind(shapes, ChartShape::Kind::GridLine);
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      const float y = 238.0f - 214.0f * 0.25f * static_cast<float>(i);
      EXPECT_FLOAT_EQ(lines[i]->rect.Min.y, y);
      EXPECT_FLOAT_EQ(lines[i]->rect.Min.x, 62.0f);
      EXPECT_FLOAT_EQ(lines[i]->rect.Max.x, 1200.0f - 16.0f);
      const ChartShape& label = *(lines[i] + 1);
      EXPECT_EQ(label.kind, ChartShape::Kind::AxisLabel);
      EXPECT_FLOAT_EQ(label.at.x, 54.0f);
      EXPECT_FLOAT_EQ(label.at.y, y);
    }
    const auto bars = of_kind(shapes, ChartShape::Kind::SalesBar);
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_FLOAT_EQ(bars.front()->rect.Min.y, 238.0f);  // zero height
    if (c.reaches_top) {
      EXPECT_FLOAT_EQ(bars.back()->rect.Min.y, 24.0f);
    }
    if (c.sales == 0) {
      EXPECT_FLOAT_EQ(bars.back()->rect.Min.y, 238.0f);
    }
    // Every month still shows its two values just above the bottom line when they are 0.
    const auto values = of_kind(shapes, ChartShape::Kind::BarValue);
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(values.front()->text, "₹0");
    EXPECT_FLOAT_EQ(values.front()->at.y, 233.0f);
    EXPECT_EQ(of_kind(shapes, ChartShape::Kind::MonthLabel).size(), 6u);
  }
}

TEST(TurnoverChart, BarWidthsFollowTheSlotWithinLimits) {
  struct Case {
    float width;
    float bar;
  };
  const Case cases[] = {{1200, 30.0f}, {780, 28.08f}, {500, 0.24f * (500 - 78) / 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const auto shapes = six_months(c.width, 1000);
    const float slot = (c.width - 78.0f) / 6.0f;
    const auto sales = of_kind(shapes, ChartShape::Kind::SalesBar);
    const auto purchases = of_kind(shapes, ChartShape::Kind::PurchasesBar);
    ASSERT_EQ(sales.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
      const float cx = 62.0f + (static_cast<float>(k) + 0.5f) * slot;
      EXPECT_NEAR(sales[k]->rect.GetWidth(), std::max(c.bar, 14.0f), 1e-3);
      EXPECT_NEAR(sales[k]->rect.Max.x, cx - 2.0f, 1e-3);
      EXPECT_NEAR(purchases[k]->rect.Min.x, cx + 2.0f, 1e-3);
      EXPECT_NEAR(purchases[k]->rect.GetWidth(), sales[k]->rect.GetWidth(), 1e-3);
    }
  }
}

TEST(TurnoverChart, AnEmptyListPaintsTheGridAndAMessage) {
  const auto shapes = turnover_chart_shapes(ImRect(0, 0, 780, kChartHeight), {}, false);
  EXPECT_EQ(shapes.front().kind, ChartShape::Kind::Background);
  EXPECT_EQ(shapes.front().color, rgb(248, 248, 248));
  EXPECT_EQ(axis_labels(shapes), (std::vector<std::string>{"₹0", "₹1", "₹2", "₹3", "₹4"}));
  const auto message = of_kind(shapes, ChartShape::Kind::Message);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message.front()->text, "No monthly data available");
  EXPECT_FLOAT_EQ(message.front()->at.x, (62.0f + 764.0f) / 2);
  EXPECT_FLOAT_EQ(message.front()->at.y, (24.0f + 238.0f) / 2);
  EXPECT_TRUE(of_kind(shapes, ChartShape::Kind::SalesBar).empty());
}

}  // namespace
}  // namespace qv::test
