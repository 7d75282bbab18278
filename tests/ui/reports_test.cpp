// The Reports screen over a real database: its default period, the cards, the tax and HSN
// summaries and the stock grid, the refresh that reads the typed period, and a failed load.
#include "ui/reports/reports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "models/fixed_clock.h"
#include "support/discounted_invoices.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

// Builds a Reports screen over the harness's database once the fixed day below is in place, so
// each test starts from the default period 2025-04-01 to 2026-02-15.
class ReportsTest : public ::testing::Test {
 protected:
  ReportsTest() : h(HarnessOptions{.display = {1280, 1600}}) {}
  void SetUp() override { open_screen(); }
  // Makes the screen afresh, which reads the figures at once. Tests that write rows before looking
  // call it again, because only this or "Refresh" loads anything.
  void open_screen() {
    screen = ReportsScreen::make(h.db());
    h.show([this](Ui& ui) { show_reports(screen, ui, h.db()); });
    h.frame(2);
  }
  Db& db() { return h.db(); }

  // The counter is static, so invoice numbers keep rising across every test and case in the run
  // and never collide. It uses EXPECT rather than ASSERT because gtest's ASSERT macros return void
  // and cannot be used in a function returning the row id.
  int64_t invoice(const std::string& date, double grand, double taxable, double cgst, double sgst,
                  const std::string& status = "Finalized", double igst = 0) {
    static int n = 0;
    auto r = db().execute(
        "INSERT INTO invoices (invoice_no, invoice_date, customer_name, status, taxable_total, cgst_total, sgst_total, "
        "igst_total, grand_total) VALUES (?1, ?2, 'Asha', ?3, ?4, ?5, ?6, ?7, ?8)",
        "INV-" + std::to_string(++n), date, status, taxable, cgst, sgst, igst, grand);
    EXPECT_TRUE(r) << r.error();
    return db().last_insert_rowid();
  }
  // Splits the grand total as if taxed at 18 % IGST: 3540 gives taxable 3000 and IGST 540.
  void bill(const std::string& date, double grand) {
    static int n = 0;
    auto r = db().execute(
        "INSERT INTO purchase_bills (bill_no, bill_date, supplier_name, status, taxable_total, igst_total, grand_total) "
        "VALUES (?1, ?2, 'Mehta', 'Finalized', ?3, ?4, ?5)",
        "PUR-" + std::to_string(++n), date, grand / 1.18, grand - grand / 1.18, grand);
    ASSERT_TRUE(r) << r.error();
  }
  void line(int64_t invoice_id, const std::string& hsn, double rate, double qty, double taxable) {
    auto r = db().execute(
        "INSERT INTO invoice_items (invoice_id, description, hsn_sac, gst_rate, quantity, taxable_amount) "
        "VALUES (?1, 'Item', ?2, ?3, ?4, ?5)",
        invoice_id, hsn, rate, qty, taxable);
    ASSERT_TRUE(r) << r.error();
  }
  // A "service" item is stored with is_service set, and the stock grid leaves it out of both its
  // rows and its count.
  void product(const std::string& name, double stock, const std::string& type = "goods") {
    auto r = db().execute("INSERT INTO products (name, item_type, is_service, stock_qty) VALUES (?1, ?2, ?3, ?4)",
                          name, type, type == "service" ? 1 : 0, stock);
    ASSERT_TRUE(r) << r.error();
  }
  // Finds the card whose title label matches and returns the next drawn item, the card's value. A
  // missing title yields a marker naming it, so a failed comparison shows which card was absent
  // rather than an empty string.
  std::string card(const std::string& title) const {
    const auto& items = h.items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
      if (items[i].kind == "label" && items[i].label == title) return items[i + 1].label;
    return "<no card " + title + ">";
  }
  // The labels drawn right after `first`, `n` of them.
  std::vector<std::string> after(const std::string& first, std::size_t n) const {
    const auto& items = h.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].label != first) continue;
      std::vector<std::string> out;
      for (std::size_t k = i + 1; k < items.size() && out.size() < n; ++k) out.push_back(items[k].label);
      return out;
    }
    return {};
  }
  const ProbeItem* label_item(const std::string& text) const {
    for (const auto& i : h.items())
      if (i.kind == "label" && i.label == text) return &i;
    return nullptr;
  }

  // Declared before the harness so the fixed day holds from construction onward.
  FixedToday today{"2026-02-15"};
  Harness h;
  ReportsScreen screen;
};

// The financial year starts on 1 April: 2026-02-15 and 2026-03-31 fall in the year from
// 2025-04-01, while 2026-04-01 starts a new one and is its own start.
TEST_F(ReportsTest, ThePeriodRunsFromTheFinancialYearsStartToToday) {
  struct Case {
    const char* today;
    const char* from;
  };
  const Case cases[] = {{"2026-02-15", "2025-04-01"}, {"2026-04-01", "2026-04-01"}, {"2026-03-31", "2025-04-01"},
                        {"2025-12-31", "2025-04-01"}};
  for (const Case& c : cases) {
    set_fixed_now(LocalDateTime{day_of(c.today), 10, 0, 0});
    const ReportsScreen built = ReportsScreen::make(db());
    EXPECT_EQ(built.from, c.from) << c.today;
    EXPECT_EQ(built.to, c.today);
  }
}

TEST_F(ReportsTest, AnEmptyPeriodShowsZerosAndEmptyTables) {
  EXPECT_EQ(screen.from, "2025-04-01");
  EXPECT_EQ(screen.to, "2026-02-15");
  const ProbeItem* from = h.find_id("reports_from");
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(from->value, "2025-04-01");
  for (const char* title : {"Sales invoices", "Purchase bills"}) EXPECT_EQ(card(title), "0") << title;
  for (const char* title : {"Sales total", "Sales tax", "Purchase total", "Gross (sales − purchase)"})
    EXPECT_EQ(card(title), "₹0.00") << title;
  // The tax summary's Sales and Purchases rows each carry four amounts: taxable, CGST, SGST and
  // IGST.
  const std::vector<std::string> zeros(4, "₹0.00");
  EXPECT_EQ(after("Sales", 4), zeros);
  EXPECT_EQ(after("Purchases", 4), zeros);
  int empty_hsn = 0;
  // The empty-table line appears once for each HSN table, sales and purchases, hence two.
  for (const auto& t : h.texts()) empty_hsn += t == "No HSN lines in this period." ? 1 : 0;
  EXPECT_EQ(empty_hsn, 2);
  EXPECT_TRUE(h.shows("Total stocked products: 0"));
  EXPECT_TRUE(h.shows("No stocked products yet."));
  EXPECT_TRUE(screen.error.empty());
}

// Only the Finalized invoice dated inside the period counts. Gross is sales minus purchases, 1180
// − 3540 = −2360, drawn with the sign after the rupee.
TEST_F(ReportsTest, FiguresOfThePeriodWithHsnRowsAndANegativeGross) {
  const int64_t a = invoice("2025-06-10", 1180, 1000, 90, 90);
  invoice("2025-03-31", 5000, 5000, 0, 0);               // before the period
  invoice("2025-07-01", 9999, 9999, 0, 0, "Draft");      // not Finalized
  line(a, "", 2.5, 2, 400);
  line(a, "8471", 18, 1.5, 600);
  bill("2025-09-09", 3540);
  // The refresh reads the period from the screen's own fields, so setting `to` directly works like
  // typing it.
  screen.to = "2026-02-15";
  ASSERT_TRUE(h.click("Refresh"));
  h.frame();
  EXPECT_EQ(card("Sales invoices"), "1");
  EXPECT_EQ(card("Sales total"), "₹1180.00");
  EXPECT_EQ(card("Sales tax"), "₹180.00");
  EXPECT_EQ(card("Purchase bills"), "1");
  EXPECT_EQ(card("Purchase total"), "₹3540.00");
  EXPECT_EQ(card("Gross (sales − purchase)"), "₹-2360.00");
  // The whole "Rate %" table is read in order: the rest of its head, then eight cells per HSN row
  // (code, rate, UQC, qty, taxable, CGST, SGST, IGST).
  EXPECT_EQ(after("Sales", 4), (std::vector<std::string>{"₹1000.00", "₹90.00", "₹90.00", "₹0.00"}));
  // Rows by code: "(blank)" first; rate 2.5 rounds to even.
  EXPECT_EQ(after("Rate %", 22),
            (std::vector<std::string>{"UQC", "Qty", "Taxable", "CGST", "SGST", "IGST", "(blank)", "2", "Nos", "2.000",
                                      "₹400.00", "₹0.00", "₹0.00", "₹0.00", "8471", "18", "Nos", "1.500", "₹600.00",
                                      "₹0.00", "₹0.00", "₹0.00"}));
}

// An older book may hold tax totals between paise; the "Sales tax" card is then the sum of the
// three sales taxes the tax summary shows, not their unrounded sum rounded once.
TEST_F(ReportsTest, TheSalesTaxCardAddsTheTaxesTheSummaryShows) {
  struct Case {
    const char* day;
    double cgst, sgst, igst;
    std::vector<std::string> shown;  // CGST, SGST, IGST of the Sales row
    const char* card;
  };
  // Each tax is rounded to paise before adding. In the third case 251.19 + 251.19 + 979.46 =
  // 1481.84, whereas the unrounded sum 1481.8547 would round to 1481.85. In the second case 0.01 ×
  // 3 = 0.03, not 0.018 rounded to 0.02.
  const std::vector<Case> cases = {
      {"2025-05-01", 10.004, 10.004, 0, {"₹10.00", "₹10.00", "₹0.00"}, "₹20.00"},
      {"2025-05-02", 0.006, 0.006, 0.006, {"₹0.01", "₹0.01", "₹0.01"}, "₹0.03"},
      {"2025-05-03", 251.1949, 251.1949, 979.4649, {"₹251.19", "₹251.19", "₹979.46"}, "₹1481.84"},
      {"2025-05-04", 90, 90, 0, {"₹90.00", "₹90.00", "₹0.00"}, "₹180.00"},
  };
  // Each case narrows the period to its own day, so the invoices left from earlier cases fall
  // outside it.
  for (const Case& c : cases) {
    invoice(c.day, 1000, 1000, c.cgst, c.sgst, "Finalized", c.igst);
    ASSERT_TRUE(h.type("reports_from", c.day));
    ASSERT_TRUE(h.type("reports_to", c.day));
    ASSERT_TRUE(h.click("Refresh"));
    h.frame();
    const std::vector<std::string> row = after("Sales", 4);
    ASSERT_EQ(row.size(), 4u) << c.day;
    // Element 0 is the taxable amount; only the three taxes are compared.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()), c.shown) << c.day;
    EXPECT_EQ(card("Sales tax"), c.card) << c.day;
  }
}

// An amount as the screen shows it ("₹-3.05"), in paise, read from its text alone.
std::int64_t shown_paise(const std::string& text) {
  const std::string rupee = "₹";
  EXPECT_TRUE(text.starts_with(rupee)) << text;
  const std::string number = text.substr(rupee.size());
  const auto dot = number.find('.');
  EXPECT_EQ(dot + 3, number.size()) << text;
  const std::int64_t whole = std::stoll(number.substr(0, dot));
  const std::int64_t rest = std::stoll(number.substr(dot + 1));
  return number.front() == '-' ? whole * 100 - rest : whole * 100 + rest;
}

// Over invoices with a discount on the whole invoice, saved through the invoice
// store, the sales HSN rows the screen shows add up to the sales row of the tax summary beside
// them, which is the sum of the invoices' stored totals: over the month, a fortnight and each
// invoice's day alone.
TEST_F(ReportsTest, TheSalesHsnRowsOfDiscountedInvoicesAddUpToTheTaxSummary) {
  std::vector<Invoice> saved;
  for (const DiscountedCase& c : discounted_cases()) saved.push_back(save_discounted_invoice(db(), c));
  for (const DiscountedPeriod& p : discounted_periods()) {
    SCOPED_TRACE(p.from + ".." + p.to);
    ASSERT_TRUE(h.type("reports_from", p.from));
    ASSERT_TRUE(h.type("reports_to", p.to));
    ASSERT_TRUE(h.click("Refresh"));
    h.frame();
    ASSERT_TRUE(screen.error.empty()) << screen.error;

    // Dates in YYYY-MM-DD compare correctly as strings, so the period filter matches the screen's
    // by day.
    PaiseTotals stored;
    for (const Invoice& inv : saved) {
      const std::string day = ymd(inv.invoice_date);
      if (day >= p.from && day <= p.to) stored += stored_paise(inv);
    }
    // The tax summary's sales row: taxable, CGST, SGST, IGST.
    const std::vector<std::string> tax = after("Sales", 4);
    ASSERT_EQ(tax.size(), 4u);
    const PaiseTotals summary{shown_paise(tax[0]), shown_paise(tax[1]), shown_paise(tax[2]), shown_paise(tax[3])};
    EXPECT_EQ(summary, stored);

    // The sales HSN table, the first under a "Rate %" head: the rest of its head, then eight
    // cells a row, every row drawn.
    const std::size_t groups = screen.summary.hsn_sales.size();
    ASSERT_GT(groups, 0u);
    const std::vector<std::string> cells = after("Rate %", 6 + 8 * groups);
    ASSERT_EQ(cells.size(), 6 + 8 * groups);
    EXPECT_EQ(cells[5], "IGST");
    PaiseTotals rows;
    for (std::size_t g = 0; g < groups; ++g) {
      const std::string* row = &cells[6 + 8 * g];
      EXPECT_EQ(row[0], screen.summary.hsn_sales[g].hsn_sac) << "row " << g;
      // Cells 4 to 7 of a row are taxable, CGST, SGST and IGST, the same order as the summary's
      // Sales row.
      rows += {shown_paise(row[4]), shown_paise(row[5]), shown_paise(row[6]), shown_paise(row[7])};
    }
    EXPECT_EQ(rows, summary);
  }
}

TEST_F(ReportsTest, TheStockGridMarksNegativeAndEmptyStock) {
  product("Anchor", -2);
  product("Bolt", 0);
  product("Cable", 0.5);
  product("Design work", 0, "service");
  open_screen();
  EXPECT_TRUE(h.shows("Total stocked products: 3"));
  EXPECT_FALSE(h.shows("Design work"));
  struct Case {
    const char* name;
    std::vector<std::string> cells;
    Color32 qty, status;
  };
  // The dark palette's ordinary text colour, used for the quantity of every row except a negative
  // one.
  const Color32 text = palette(true).text;
  const Case cases[] = {
      {"Anchor", {"—", "-2.000", "Nos", "Negative stock"}, rgb(200, 60, 60), rgb(200, 60, 60)},
      {"Bolt", {"—", "0.000", "Nos", "Out of stock"}, text, rgb(200, 120, 30)},
      {"Cable", {"—", "0.500", "Nos", "In stock"}, text, rgb(40, 170, 105)},
  };
  // After a product's name come "—", the quantity, the unit and the status. The quantity is item
  // i+2 and the status i+4, checked at each place the name is drawn.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(after(c.name, 4), c.cells);
    const auto& items = h.items();
    for (std::size_t i = 0; i + 4 < items.size(); ++i) {
      if (items[i].label != c.name) continue;
      EXPECT_EQ(items[i + 2].text_color, c.qty);
      EXPECT_EQ(items[i + 4].text_color, c.status);
    }
  }
}

// Renaming purchase_bills makes the next load fail. The screen must then show its error in a "!"
// banner while the last good figures stay. Once the table is renamed back, a refresh clears the
// error and reads the period typed earlier.
TEST_F(ReportsTest, OnlyRefreshLoadsAndAFailedOneKeepsTheFigures) {
  invoice("2025-06-10", 1180, 1000, 90, 90);
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_EQ(card("Sales invoices"), "1");

  // Typing a period loads nothing until "Refresh".
  ASSERT_TRUE(h.type("reports_from", "2025-07-01"));
  EXPECT_EQ(screen.from, "2025-07-01");
  EXPECT_EQ(card("Sales invoices"), "1");

  ASSERT_TRUE(db().execute("ALTER TABLE purchase_bills RENAME TO bills_away"));
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_FALSE(screen.error.empty());
  const ProbeItem* banner = nullptr;
  for (const auto& i : h.items())
    if (i.kind == "banner") banner = &i;
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->value, "!");
  EXPECT_TRUE(h.shows(screen.error));
  EXPECT_EQ(card("Sales invoices"), "1");

  ASSERT_TRUE(db().execute("ALTER TABLE bills_away RENAME TO purchase_bills"));
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_TRUE(screen.error.empty());
  // The only invoice is dated 2025-06-10, before the typed start of 2025-07-01, so the count drops
  // to 0.
  EXPECT_EQ(card("Sales invoices"), "0");  // the typed period, from July
}

}  // namespace
}  // namespace qv::test
