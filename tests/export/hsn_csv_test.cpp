#include "export/hsn_csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "export_fixture.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kHeader =
    "HSN/SAC,UQC,Total quantity,Total taxable value,Rate %,Integrated tax,Central tax,State/UT tax,Total tax,"
    "Line count\n";

using HsnCsvTest = ExportTest;

TEST_F(HsnCsvTest, OneRowPerSummaryRowWithItsTotalTax) {
  const std::vector<HsnSummaryRow> rows = {
      {"(blank)", 5, "", 1.5, 40, 0, 0, 2, 2},
      {"8471", 18, "Nos", 2, 2500, 225, 225, 0, 1},
      {"Steel, rods", 12.5, "Kg", 10.0625, 1000.125, 62.5, 62.5, 0.375, 3},  // exact binary halves
  };
  auto path = export_hsn_summary_csv(rows, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, exports() / "hsn_summary_sales_2026-04-01_to_2026-04-30.csv");
  EXPECT_EQ(read_file(*path), std::string(kHeader) +
                                  "(blank),,1.500,40.00,5,2.00,0.00,0.00,2.00,2\n"
                                  "8471,Nos,2.000,2500.00,18,0.00,225.00,225.00,450.00,1\n"
                                  "\"Steel, rods\",Kg,10.062,1000.12,12,0.38,62.50,62.50,125.38,3\n");
  const Rows back = python_csv(*path);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[3][0], "Steel, rods");
}

// Sums need not be whole paise (an older book's lines may lie between them): each tax lies less
// than half a paisa from the figure written for it, above or below, and the row's total adds
// the figures.
TEST_F(HsnCsvTest, TotalTaxIsTheSumOfTheTaxesTheRowWrites) {
  struct Case {
    double igst, cgst, sgst;
    const char* total;
  };
  const Case cases[] = {
      {979.4649, 251.1949, 251.1949, "1481.84"},  // each written below it: the unrounded sum says .85
      {0, 12.3451, 12.3451, "24.70"},             // each written above it: the unrounded sum says .69
      {0.0049, 0.0049, 0.0049, "0.00"},           // three zeros, not a paisa
      {100.004, 50.006, 50.006, "200.02"},
      {-10.006, 20.004, 20.004, "29.99"},         // a negative tax among them
  };
  std::vector<HsnSummaryRow> rows;
  for (const Case& c : cases) rows.push_back({"8471", 18, "Nos", 1, 1000, c.cgst, c.sgst, c.igst, 2});
  auto path = export_hsn_summary_csv(rows, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(path) << path.error();
  const Rows back = python_csv(*path);
  ASSERT_EQ(back.size(), 1 + std::size(cases));
  for (size_t i = 1; i < back.size(); ++i) {
    const Fields& row = back[i];
    ASSERT_EQ(row.size(), 10u);
    EXPECT_EQ(row[8], cases[i - 1].total) << "row " << i;
    EXPECT_EQ(written_paise(row[8]), written_paise(row[5]) + written_paise(row[6]) + written_paise(row[7]))
        << row[5] << " + " << row[6] << " + " << row[7] << " written " << row[8];
  }
}

TEST_F(HsnCsvTest, TheKindWordNamesTheFileAndTheEmptyMessage) {
  const std::vector<HsnSummaryRow> rows = {{"8471", 18, "Nos", 2, 2500, 225, 225, 0, 1}};
  auto purchase = export_hsn_summary_csv(rows, "2026-04-01", "2026-04-30", false);
  ASSERT_TRUE(purchase) << purchase.error();
  EXPECT_EQ(*purchase, exports() / "hsn_summary_purchase_2026-04-01_to_2026-04-30.csv");
  fs::remove_all(exports().parent_path());

  // An empty list is refused before the exports folder is even created.
  for (bool sales : {true, false}) {
    auto none = export_hsn_summary_csv({}, "2026-04-01", "2026-04-30", sales);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), sales ? "No sales HSN lines in this date range." : "No purchase HSN lines in this date range.");
  }
  EXPECT_FALSE(fs::exists(exports().parent_path()));
}

}  // namespace
}  // namespace qv::test
