/*
 * Tests export_gstr1_b2b_csv. It writes one CSV row per invoice and GST rate, for finalized
 * invoices that have a customer GSTIN, into the exports folder under a name built from the period.
 * Whole files and rows are compared to the character. The cases cover rates grouped and ordered,
 * GSTINs trimmed, a place of supply built when empty, a document discount shared out from the
 * stored totals, an invoice without lines, and names that need quoting.
 */
#include "export/gstr1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// The fifteen columns; every written file must begin with exactly this line.
constexpr const char* kHeader =
    "GSTIN of recipient,Receiver name,Invoice number,Invoice date,Invoice value,Place of supply,"
    "Reverse charge,Invoice type,E-commerce GSTIN,Rate,Taxable value,Integrated tax,Central tax,"
    "State/UT tax,Cess\n";

class Gstr1Test : public ExportTest {
 protected:
  // The data rows of the written file, each a line without its line feed.
  std::vector<std::string> lines_of(const std::vector<Invoice>& invoices) {
    auto path = export_gstr1_b2b_csv(invoices, "2026-04-01", "2026-04-30");
    EXPECT_TRUE(path) << path.error();
    if (!path) return {};
    const std::string text = read_file(*path);
    EXPECT_TRUE(text.starts_with(kHeader));
    std::vector<std::string> out;
    size_t start = std::string(kHeader).size();
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
};

TEST_F(Gstr1Test, AnInvoiceAtOneRateGivesOneRowToTheCharacter) {
  auto path = export_gstr1_b2b_csv({sample_invoice()}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, exports() / "gstr1_b2b_2026-04-01_to_2026-04-30.csv");
  // 2 × 1250 gives a taxable value of 2500, and CGST and SGST at 9 % each come to 225.00, for a
  // value of 2950.00. The comma in the name is quoted, and the rate is written without decimals.
  EXPECT_EQ(read_file(*path), std::string(kHeader) +
                                  "27AAAAA0000A1Z5,\"Sharma, Sons\",INV-0001,12-04-2026,2950.00,27 - Maharashtra,N,"
                                  "Regular,,18,2500.00,0.00,225.00,225.00,\n");
}

TEST_F(Gstr1Test, RatesGiveOneRowEachLowestFirstAndNearlyEqualRatesShareOne) {
  Invoice inv = sample_invoice();
  inv.inter_state = true;
  // Inter-state, so all the tax is IGST. The 18.0005 % line joins the 18 % row: 2500 + 100 = 2600
  // taxable, with about 468.00 tax. The tea gives 1000 at 5 % with 50.00 tax, and its row comes
  // first.
  inv.items = {line("Widget", "8471", 2, 1250, 18), line("Tea", "0902", 10, 100, 5),
               line("Widget spare", "8471", 1, 100, 18.0005)};
  inv.recalculate();
  EXPECT_EQ(lines_of({inv}),
            (std::vector<std::string>{
                "27AAAAA0000A1Z5,\"Sharma, Sons\",INV-0001,12-04-2026,4118.00,27 - Maharashtra,N,Regular,,5,"
                "1000.00,50.00,0.00,0.00,",
                "27AAAAA0000A1Z5,\"Sharma, Sons\",INV-0001,12-04-2026,4118.00,27 - Maharashtra,N,Regular,,18,"
                "2600.00,468.00,0.00,0.00,"}));
}

TEST_F(Gstr1Test, OnlyFinalizedInvoicesWithACustomerGstinAreWritten) {
  Invoice draft = sample_invoice();
  draft.invoice_no = "INV-0002";
  draft.status = DocStatus::Draft;
  Invoice cancelled = sample_invoice();
  cancelled.invoice_no = "INV-0003";
  cancelled.status = DocStatus::Cancelled;
  Invoice blank = sample_invoice();
  blank.invoice_no = "INV-0004";
  // A GSTIN of spaces counts as none, so this invoice is left out.
  blank.customer_gstin = "   ";
  Invoice padded = sample_invoice();
  padded.invoice_no = "INV-0005";
  // Spaces and tabs around the GSTIN are trimmed before it is written.
  padded.customer_gstin = " 27CCCCC2222C1Z5\t";
  padded.place_of_supply = "";  // falls back to code and name
  // Only INV-0005 is written, and its place of supply comes out as "27-Maharashtra", with no
  // spaces around the hyphen.
  EXPECT_EQ(lines_of({draft, cancelled, blank, padded}),
            (std::vector<std::string>{"27CCCCC2222C1Z5,\"Sharma, Sons\",INV-0005,12-04-2026,2950.00,27-Maharashtra,"
                                      "N,Regular,,18,2500.00,0.00,225.00,225.00,"}));

  // When no invoice qualifies, the export fails with this message; the folder is still created,
  // but no file is written.
  auto none = export_gstr1_b2b_csv({draft, cancelled, blank}, "2026-05-01", "2026-05-31");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "No B2B (GSTIN) finalized invoices in this range.");
  EXPECT_TRUE(fs::is_directory(exports()));
  EXPECT_FALSE(fs::exists(exports() / "gstr1_b2b_2026-05-01_to_2026-05-31.csv"));
}

// The lines are stored before the document discount, the totals after it; the rows share the
// stored totals out among the rates, so they add up to the invoice value instead of
// overstating it.
TEST_F(Gstr1Test, ADocumentDiscountSharesTheStoredTotalsAmongTheRates) {
  Invoice inv = sample_invoice();
  inv.items = {line("Tea", "0902", 10, 100, 5), line("Widget", "8471", 1, 2000, 18)};
  inv.discount_percent = 10;
  // After 10 % off, the taxable value is 900 + 1800 = 2700 and CGST and SGST are 22.50 + 162.00
  // each, so 2700 + 369 = 3069.
  inv.recalculate();
  ASSERT_DOUBLE_EQ(inv.grand_total, 3069);
  EXPECT_EQ(lines_of({inv}),
            (std::vector<std::string>{
                "27AAAAA0000A1Z5,\"Sharma, Sons\",INV-0001,12-04-2026,3069.00,27 - Maharashtra,N,Regular,,5,"
                "900.00,0.00,22.50,22.50,",
                "27AAAAA0000A1Z5,\"Sharma, Sons\",INV-0001,12-04-2026,3069.00,27 - Maharashtra,N,Regular,,18,"
                "1800.00,0.00,162.00,162.00,"}));
}

TEST_F(Gstr1Test, AnInvoiceWithoutLinesGivesOneRowAtRateZeroWithItsStoredTotals) {
  Invoice inv = sample_invoice();
  inv.items.clear();
  inv.discount_percent = 50;  // already inside the stored totals
  inv.taxable_total = 1000;
  inv.igst_total = 180;
  inv.cgst_total = 0;
  inv.sgst_total = 0;
  inv.grand_total = 1180;
  // Without lines, the stored totals go into one row at rate 0, tax included.
  EXPECT_EQ(lines_of({inv}), (std::vector<std::string>{"27AAAAA0000A1Z5,\"Sharma, Sons\",INV-0001,12-04-2026,1180.00,"
                                                       "27 - Maharashtra,N,Regular,,0,1000.00,180.00,0.00,0.00,"}));
}

TEST_F(Gstr1Test, NamesWithSeparatorsAndLineBreaksReadBackThroughPython) {
  // A comma, double quotes, a line feed and a lone carriage return must each be quoted, so that
  // Python's csv reads every field back whole, 15 columns to a row.
  const std::vector<std::string> names = {"A, B & Co", "\"Quoted\" Ltd", "two\nlines", "cr\ronly"};
  std::vector<Invoice> invoices;
  for (const auto& n : names) {
    Invoice inv = sample_invoice();
    inv.customer_name = n;
    inv.invoice_no = n;
    inv.place_of_supply = n;
    invoices.push_back(inv);
  }
  // The period texts need not be dates; here they only go into the file name.
  auto path = export_gstr1_b2b_csv(invoices, "a", "b");
  ASSERT_TRUE(path) << path.error();
  const Rows rows = python_csv(*path);
  ASSERT_EQ(rows.size(), names.size() + 1);
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(rows[i + 1].size(), 15u);
    EXPECT_EQ(rows[i + 1][1], names[i]);
    EXPECT_EQ(rows[i + 1][2], names[i]);
    EXPECT_EQ(rows[i + 1][5], names[i]);
    EXPECT_EQ(rows[i + 1][9], "18");
  }
}

}  // namespace
}  // namespace qv::test
