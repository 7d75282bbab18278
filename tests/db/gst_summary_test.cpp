#include "db/gst_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "report_fixture.h"

namespace qv {
namespace {

class GstSummaryTest : public test::ReportTest {
 protected:
  std::vector<HsnSummaryRow> hsn(bool sales, const std::string& from = "2025-04-01",
                                 const std::string& to = "2025-04-30") {
    auto r = hsn_summary(db, from, to, sales);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : std::vector<HsnSummaryRow>{};
  }
  static std::vector<std::string> keys(const std::vector<HsnSummaryRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.hsn_sac + "@" + std::to_string(static_cast<int>(r.gst_rate)));
    return out;
  }
  using Texts = std::vector<std::string>;
};

TEST_F(GstSummaryTest, GroupsByTrimmedCodeAndRateWithBlankFirst) {
  const int64_t inv = invoice({.no = "I1", .date = "2025-04-10", .grand = 1});
  line(true, inv, {.hsn = "1234", .rate = 18, .qty = 2, .taxable = 100, .cgst = 9, .sgst = 9, .unit = "Kg"});
  line(true, inv, {.hsn = " 1234 ", .rate = 18, .qty = 3, .taxable = 50, .cgst = 4.5, .sgst = 4.5, .unit = "Nos"});
  line(true, inv, {.hsn = "1234", .rate = 12, .qty = 1, .taxable = 10, .igst = 1.2});
  line(true, inv, {.hsn = "", .rate = 5, .taxable = 1});
  line(true, inv, {.hsn = "   ", .rate = 5, .taxable = 2});

  const auto rows = hsn(true);
  EXPECT_EQ(keys(rows), (Texts{"(blank)@5", "1234@12", "1234@18"}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].line_count, 2);
  EXPECT_DOUBLE_EQ(rows[0].taxable, 3);
  const HsnSummaryRow& r18 = rows[2];
  EXPECT_EQ(r18.unit, "Nos");
  EXPECT_EQ(r18.line_count, 2);
  EXPECT_DOUBLE_EQ(r18.quantity, 5);
  EXPECT_DOUBLE_EQ(r18.taxable, 150);
  EXPECT_DOUBLE_EQ(r18.cgst, 13.5);
  EXPECT_DOUBLE_EQ(r18.sgst, 13.5);
  EXPECT_DOUBLE_EQ(r18.igst, 0);
  EXPECT_DOUBLE_EQ(rows[1].igst, 1.2);
}

// The lines of an invoice with a document discount are stored before it: its groups share its
// stored totals (set here apart from the lines' figures, to tell the two apart) in whole paise,
// in proportion to the same column of their lines, the odd paisa to the largest remainder. An
// invoice without a discount (a negative one is held to 0) adds its lines as stored.
TEST_F(GstSummaryTest, ADiscountedInvoiceSharesItsStoredTotalsAmongItsGroups) {
  struct Amounts {
    double taxable, cgst, sgst, igst;
  };
  struct Case {
    double discount;
    Amounts stored;
    Amounts a, b;  // the groups 9983 and 9984
  };
  const Case cases[] = {
      // CGST: 24.31 × 18 / 27 = 16.2067 and 8.1033; SGST: 16.1933 and 8.0967.
      {10, {270, 24.31, 24.29, 1.8}, {180, 16.21, 16.19, 1.8}, {90, 8.10, 8.10, 0}},
      {0, {1, 1, 1, 1}, {200, 18, 18, 2}, {100, 9, 9, 0}},
      {-5, {1, 1, 1, 1}, {200, 18, 18, 2}, {100, 9, 9, 0}},
      {150, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discount);
    ASSERT_TRUE(db.exec_batch("DELETE FROM invoice_items; DELETE FROM invoices;"));
    const int64_t inv = invoice({.no = "D", .date = "2025-04-10", .grand = 1, .discount = c.discount,
                                 .taxable = c.stored.taxable, .cgst = c.stored.cgst, .sgst = c.stored.sgst,
                                 .igst = c.stored.igst});
    line(true, inv, {.hsn = "9983", .qty = 4, .taxable = 150, .cgst = 13.5, .sgst = 13.5, .igst = 2});
    line(true, inv, {.hsn = "9984", .qty = 1, .taxable = 100, .cgst = 9, .sgst = 9});
    line(true, inv, {.hsn = "9983", .qty = 2, .taxable = 50, .cgst = 4.5, .sgst = 4.5});
    const auto rows = hsn(true);
    ASSERT_EQ(rows.size(), 2u);
    const Amounts got[] = {{rows[0].taxable, rows[0].cgst, rows[0].sgst, rows[0].igst},
                           {rows[1].taxable, rows[1].cgst, rows[1].sgst, rows[1].igst}};
    const Amounts* want[] = {&c.a, &c.b};
    for (int g = 0; g < 2; ++g) {
      EXPECT_DOUBLE_EQ(got[g].taxable, want[g]->taxable) << g;
      EXPECT_DOUBLE_EQ(got[g].cgst, want[g]->cgst) << g;
      EXPECT_DOUBLE_EQ(got[g].sgst, want[g]->sgst) << g;
      EXPECT_DOUBLE_EQ(got[g].igst, want[g]->igst) << g;
    }
    EXPECT_DOUBLE_EQ(rows[0].quantity, 6);
    EXPECT_EQ(rows[0].line_count, 2);
    EXPECT_EQ(rows[1].line_count, 1);
  }
}

// A paisa that two groups have an equal claim to goes to the one the summary lists first,
// whichever order the lines were stored in; the groups of several discounted invoices add up
// their shares.
TEST_F(GstSummaryTest, ATiedPaisaGoesToTheGroupListedFirst) {
  std::vector<int64_t> ids;
  for (const char* no : {"P", "Q"}) {
    ids.push_back(invoice({.no = no, .date = "2025-04-10", .grand = 1, .discount = 50, .taxable = 1.01,
                           .cgst = 0.03, .sgst = 0.03}));
  }
  // The later code first, and the two invoices' lines in turn.
  for (const char* hsn : {"7214", "0902"}) {
    for (int64_t inv : ids) line(true, inv, {.hsn = hsn, .taxable = 1.01, .cgst = 0.03, .sgst = 0.03});
  }
  const auto rows = hsn(true);
  EXPECT_EQ(keys(rows), (Texts{"0902@18", "7214@18"}));
  ASSERT_EQ(rows.size(), 2u);
  // Each invoice: taxable 101 paise as 51 + 50, each tax 3 paise as 2 + 1.
  EXPECT_DOUBLE_EQ(rows[0].taxable, 1.02);
  EXPECT_DOUBLE_EQ(rows[1].taxable, 1.00);
  EXPECT_DOUBLE_EQ(rows[0].cgst, 0.04);
  EXPECT_DOUBLE_EQ(rows[1].cgst, 0.02);
  EXPECT_DOUBLE_EQ(rows[0].sgst, 0.04);
  EXPECT_DOUBLE_EQ(rows[1].sgst, 0.02);
}

// A column of a discounted invoice whose lines cannot share its stored total (their weights
// add up to 0, or to less than a tenth of their sizes) takes its lines scaled by the discount,
// column by column: the other columns of the same invoice still share. A line of a 0 % group
// counts no tax.
TEST_F(GstSummaryTest, AColumnWhoseLinesCannotShareItsTotalTakesTheScaledLines) {
  struct Amounts {
    double taxable, cgst, sgst;
  };
  struct Group {
    const char* hsn;
    double rate;
    Amounts line;  // one line of the group
    Amounts want;
  };
  struct Case {
    const char* what;
    double discount;
    Amounts stored;
    std::vector<Group> groups;  // in the summary's order
  };
  const std::vector<Case> cases = {
      {"a return nearly cancelling its sale: taxable scaled, the taxes shared",
       50,
       {0, 15, 15},
       {{"9403", 12, {-999.99, -60, -60}, {-499.995, -30, -30}}, {"9404", 18, {1000, 90, 90}, {500, 45, 45}}}},
      {"tax stored that no line carries: no group takes it",
       10,
       {450, 10, 10},
       {{"0401", 0, {500, 0, 0}, {450, 0, 0}}, {"3401", 18, {0, 0, 0}, {0, 0, 0}}}},
      {"a 0 % line that carries tax: the tax goes to the taxed group",
       10,
       {450, 9, 9},
       {{"0401", 0, {400, 4, 4}, {360, 0, 0}}, {"3401", 18, {100, 9, 9}, {90, 9, 9}}}},
      {"a return of a fifth: shared as before",
       5,
       {7600, 741, 741},
       {{"9403", 12, {-2000, -120, -120}, {-1900, -114, -114}}, {"9404", 18, {10000, 900, 900}, {9500, 855, 855}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(db.exec_batch("DELETE FROM invoice_items; DELETE FROM invoices;"));
    const int64_t inv = invoice({.no = "D", .date = "2025-04-10", .grand = 1, .discount = c.discount,
                                 .taxable = c.stored.taxable, .cgst = c.stored.cgst, .sgst = c.stored.sgst});
    for (const Group& g : c.groups) {
      line(true, inv, {.hsn = g.hsn, .rate = g.rate, .taxable = g.line.taxable, .cgst = g.line.cgst, .sgst = g.line.sgst});
    }
    const auto rows = hsn(true);
    ASSERT_EQ(rows.size(), c.groups.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE(c.groups[k].hsn);
      EXPECT_EQ(rows[k].hsn_sac, c.groups[k].hsn);
      EXPECT_DOUBLE_EQ(rows[k].taxable, c.groups[k].want.taxable);
      EXPECT_DOUBLE_EQ(rows[k].cgst, c.groups[k].want.cgst);
      EXPECT_DOUBLE_EQ(rows[k].sgst, c.groups[k].want.sgst);
      EXPECT_DOUBLE_EQ(rows[k].igst, 0);
    }
  }
}

// The stored totals of a discounted invoice are read by its id: one that is not a number fails
// the summary with the reader's words, naming the column.
TEST_F(GstSummaryTest, ADiscountedInvoiceWhoseStoredTotalIsNotANumberFailsTheSummary) {
  const int64_t inv = invoice({.no = "D", .date = "2025-04-10", .grand = 1, .discount = 10, .taxable = 90});
  line(true, inv, {.hsn = "9983", .taxable = 100, .cgst = 9, .sgst = 9});
  ASSERT_TRUE(db.execute("UPDATE invoices SET taxable_total = 'ninety' WHERE id = ?1", inv));
  auto rows = hsn_summary(db, "2025-04-01", "2025-04-30", true);
  ASSERT_FALSE(rows);
  EXPECT_EQ(rows.error(), "Invalid column type TEXT at index 0, name \"taxable_total\" (expected REAL)");
  // Without the discount the stored totals are not read.
  ASSERT_TRUE(db.execute("UPDATE invoices SET discount_percent = 0 WHERE id = ?1", inv));
  EXPECT_TRUE(hsn_summary(db, "2025-04-01", "2025-04-30", true));
}

TEST_F(GstSummaryTest, OnlyFinalizedDocumentsOfThePeriodWithBothBoundsIncluded) {
  for (const auto& [no, date, status] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"from", "2025-04-01", "Finalized"},
           {"to", "2025-04-30", "Finalized"},
           {"after", "2025-05-01", "Finalized"},
           {"before", "2025-03-31", "Finalized"},
           {"draft", "2025-04-10", "Draft"},
           {"cancelled", "2025-04-10", "Cancelled"}}) {
    const int64_t inv = invoice({.no = no, .date = date, .grand = 118, .status = status, .taxable = 100,
                                 .cgst = 9, .sgst = 9});
    line(true, inv, {.hsn = "1", .taxable = 100, .cgst = 9, .sgst = 9});
    const int64_t b = bill({.no = no, .date = date, .grand = 112, .status = status, .taxable = 100, .igst = 12});
    line(false, b, {.hsn = "2", .rate = 12, .taxable = 100, .igst = 12});
  }
  auto s = period_summary(db, "2025-04-01", "2025-04-30");
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->sales.count, 2);
  EXPECT_DOUBLE_EQ(s->sales.taxable, 200);
  EXPECT_DOUBLE_EQ(s->sales.cgst, 18);
  EXPECT_DOUBLE_EQ(s->sales.sgst, 18);
  EXPECT_DOUBLE_EQ(s->sales.igst, 0);
  EXPECT_DOUBLE_EQ(s->sales.grand, 236);
  EXPECT_EQ(s->purchases.count, 2);
  EXPECT_DOUBLE_EQ(s->purchases.igst, 24);
  EXPECT_DOUBLE_EQ(s->purchases.grand, 224);
  ASSERT_EQ(s->hsn_sales.size(), 1u);
  EXPECT_EQ(s->hsn_sales[0].line_count, 2);
  ASSERT_EQ(s->hsn_purchases.size(), 1u);
  EXPECT_EQ(s->hsn_purchases[0].hsn_sac, "2");
  EXPECT_DOUBLE_EQ(s->hsn_purchases[0].igst, 24);

  auto empty = period_summary(db, "2025-04-30", "2025-04-01");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty->sales.count, 0);
  EXPECT_EQ(empty->sales.grand, 0);
  EXPECT_EQ(empty->purchases.count, 0);
  EXPECT_TRUE(empty->hsn_sales.empty());
  EXPECT_TRUE(empty->hsn_purchases.empty());
}

TEST_F(GstSummaryTest, StockListsGoodsOfEveryWarehouseByName) {
  ASSERT_TRUE(db.exec_batch(
      "INSERT INTO categories (id, name) VALUES (7, 'Metal');"
      "INSERT INTO products (name, unit, stock_qty, item_type, category_id) VALUES ('washer', 'Nos', 4, 'goods', 7);"
      "INSERT INTO products (name, unit, stock_qty, item_type) VALUES ('Bolt', 'Kg', 2.5, 'raw');"
      "INSERT INTO products (name, item_type, is_service) VALUES ('Fitting', 'service', 1);"));
  // A file from an older release may hold no item type.
  ASSERT_TRUE(db.exec_batch("CREATE TEMP VIEW products AS SELECT id, name, unit, stock_qty, category_id, "
                            "CASE WHEN name = 'Bolt' THEN NULL ELSE item_type END AS item_type FROM main.products"));
  auto s = period_summary(db, "2025-04-01", "2025-04-30");
  ASSERT_TRUE(db.exec_batch("DROP VIEW temp.products"));
  ASSERT_TRUE(s) << s.error();
  ASSERT_EQ(s->stock.size(), 2u);
  EXPECT_EQ(s->stock[0].product_name, "Bolt");
  EXPECT_EQ(s->stock[0].item_type, "goods");
  EXPECT_EQ(s->stock[0].unit, "Kg");
  EXPECT_DOUBLE_EQ(s->stock[0].qty, 2.5);
  EXPECT_EQ(s->stock[0].category_name, "");
  EXPECT_EQ(s->stock[1].product_name, "washer");
  EXPECT_EQ(s->stock[1].category_name, "Metal");
  for (const auto& row : s->stock) {
    EXPECT_EQ(row.warehouse_id, 0);
    EXPECT_EQ(row.warehouse_name, "All");
  }
}

TEST_F(GstSummaryTest, FailuresReportInTheirOrderOfPrecedence) {
  struct Case {
    std::vector<std::string> hidden;
    std::string reported;
  };
  const std::vector<Case> cases = {
      {{"invoices", "purchase_bills", "products"}, "products"},
      {{"purchase_bills", "invoices"}, "invoices"},
      {{"purchase_bills", "invoice_items", "purchase_items"}, "purchase_bills"},
      {{"purchase_items", "invoice_items"}, "invoice_items"},
      {{"purchase_items"}, "purchase_items"},
  };
  for (const Case& c : cases) {
    for (const auto& t : c.hidden) hide_table(t);
    auto s = period_summary(db, "2025-04-01", "2025-04-30");
    for (const auto& t : c.hidden) ASSERT_TRUE(db.exec_batch("ALTER TABLE " + t + "_hidden RENAME TO " + t));
    ASSERT_FALSE(s) << c.reported;
    EXPECT_EQ(s.error(), "no such table: " + c.reported);
  }
  EXPECT_TRUE(period_summary(db, "2025-04-01", "2025-04-30"));
}

}  // namespace
}  // namespace qv
