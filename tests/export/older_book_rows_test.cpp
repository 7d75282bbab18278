// The GSTR-1 B2B rows and the sales HSN summary of discounted invoices that an older book
// holds (tests/support/older_book_invoices.h): where a column's lines cannot share the stored
// total out (a return that nearly cancels its sale, tax stored that no line carries), its rows
// take the lines scaled by the discount, so no 0 % row carries tax and every row's tax lies
// within a rupee of its taxable value times its rate. The GSTR-1 file is read back by Python's
// csv module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/documents_in_range.h"
#include "db/gst_summary.h"
#include "export/gstr1.h"
#include "export_fixture.h"
#include "support/older_book_invoices.h"

namespace qv::test {
namespace {

// The rows each case must give: in the GSTR-1 file "rate taxable IGST CGST SGST" as written,
// in the HSN summary "code@rate taxable CGST SGST IGST" to the paisa.
struct WantedRows {
  std::vector<std::string> gstr1;
  std::vector<std::string> hsn;
};
const std::vector<WantedRows>& wanted_rows() {
  static const std::vector<WantedRows> wanted = {
      // The taxable column nearly cancels (1000.00 against -999.99), so it is scaled: 500.00
      // and -499.995. The tax columns (90.00 against -60.00 CGST) still share 15.00 each.
      {{"12 -500.00 0.00 -30.00 -30.00", "18 500.00 0.00 45.00 45.00"},
       {"9403@12 -500.00 -30.00 -30.00 0.00", "9403@18 500.00 45.00 45.00 0.00"}},
      // No line carries tax, so the stored 10.00 + 10.00 has no row to go to; the taxable
      // 450.00 is shared as stored.
      {{"0 450.00 0.00 0.00 0.00", "18 0.00 0.00 0.00 0.00"},
       {"0401@0 450.00 0.00 0.00 0.00", "3401@18 0.00 0.00 0.00 0.00"}},
      // Shared as before: taxable 7600.00 as 9500.00 and -1900.00.
      {{"12 -1900.00 0.00 -114.00 -114.00", "18 9500.00 0.00 855.00 855.00"},
       {"9403@12 -1900.00 -114.00 -114.00 0.00", "9403@18 9500.00 855.00 855.00 0.00"}},
  };
  return wanted;
}

std::string paise_text(std::int64_t p) {
  const std::int64_t a = std::llabs(p);
  std::string rest = std::to_string(a % 100);
  if (rest.size() < 2) rest.insert(0, "0");
  return (p < 0 ? "-" : "") + std::to_string(a / 100) + "." + rest;
}

// A row's tax checked against its taxable value and rate, in paise: none at 0 %, else within a
// rupee of taxable × rate / 100.
void expect_tax_of_rate(double rate, std::int64_t taxable, std::int64_t tax, const std::string& where) {
  if (rate == 0) {
    EXPECT_EQ(tax, 0) << where << ": tax at 0 %";
    return;
  }
  const double due = static_cast<double>(taxable) * rate / 100;
  EXPECT_LE(std::fabs(static_cast<double>(tax) - due), 100.0)
      << where << ": tax " << paise_text(tax) << " on " << paise_text(taxable) << " at " << rate << " %";
}

class OlderBookRowsTest : public ExportTest {
 protected:
  Db db;
  std::vector<Invoice> written;  // in the cases' order

  void SetUp() override {
    ASSERT_EQ(wanted_rows().size(), older_book_cases().size());
    auto opened = open_database();
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
    for (const OlderBookCase& c : older_book_cases()) written.push_back(write_older_book_invoice(db, c));
  }
};

// The book holds what the cases say: the returned line's negative quantity, the first
// invoice's taxable total of 0.00 that made its rows read 0.00 each, the second's stored tax.
TEST_F(OlderBookRowsTest, TheBookHoldsTheOlderInvoices) {
  ASSERT_EQ(written.size(), 3u);
  ASSERT_EQ(written[0].items.size(), 2u);
  EXPECT_DOUBLE_EQ(written[0].items[1].quantity, -1);
  EXPECT_DOUBLE_EQ(written[0].items[1].taxable_amount, -999.99);
  EXPECT_DOUBLE_EQ(written[0].taxable_total, 0);
  EXPECT_DOUBLE_EQ(written[0].cgst_total, 15);
  EXPECT_DOUBLE_EQ(written[0].sgst_total, 15);
  ASSERT_EQ(written[1].items.size(), 2u);
  EXPECT_DOUBLE_EQ(written[1].items[0].cgst + written[1].items[1].cgst, 0);
  EXPECT_DOUBLE_EQ(written[1].taxable_total, 450);
  EXPECT_DOUBLE_EQ(written[1].cgst_total, 10);
  EXPECT_DOUBLE_EQ(written[1].sgst_total, 10);
  EXPECT_DOUBLE_EQ(written[1].grand_total, 470);
  EXPECT_DOUBLE_EQ(written[2].items[1].quantity, -2);
  EXPECT_DOUBLE_EQ(written[2].taxable_total, 7600);
}

TEST_F(OlderBookRowsTest, Gstr1RowsCarryTheTaxOfTheirRate) {
  auto invoices = invoices_in_range(db, "2026-05-01", "2026-05-31", true);
  ASSERT_TRUE(invoices) << invoices.error();
  ASSERT_EQ(invoices->size(), written.size());
  auto path = export_gstr1_b2b_csv(*invoices, "2026-05-01", "2026-05-31");
  ASSERT_TRUE(path) << path.error();
  const Rows rows = python_csv(*path);
  ASSERT_GE(rows.size(), 2u);

  std::map<std::string, std::vector<std::string>> by_invoice;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Fields& f = rows[i];
    ASSERT_EQ(f.size(), 15u);
    const double rate = std::stod(f[9]);
    const std::int64_t tax = written_paise(f[11]) + written_paise(f[12]) + written_paise(f[13]);
    expect_tax_of_rate(rate, written_paise(f[10]), tax, f[2] + " at " + f[9] + " %");
    by_invoice[f[2]].push_back(f[9] + " " + f[10] + " " + f[11] + " " + f[12] + " " + f[13]);
  }
  for (std::size_t k = 0; k < written.size(); ++k) {
    SCOPED_TRACE(older_book_cases()[k].saved.name);
    std::vector<std::string> got = by_invoice[written[k].invoice_no];
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, wanted_rows()[k].gstr1);
  }
}

TEST_F(OlderBookRowsTest, SalesHsnRowsCarryTheTaxOfTheirRate) {
  for (std::size_t k = 0; k < written.size(); ++k) {
    const OlderBookCase& c = older_book_cases()[k];
    SCOPED_TRACE(c.saved.name);
    auto rows = hsn_summary(db, c.saved.day, c.saved.day, true);
    ASSERT_TRUE(rows) << rows.error();
    std::vector<std::string> got;
    for (const HsnSummaryRow& r : *rows) {
      const std::int64_t taxable = to_paise(r.taxable);
      const std::int64_t tax = to_paise(r.cgst) + to_paise(r.sgst) + to_paise(r.igst);
      expect_tax_of_rate(r.gst_rate, taxable, tax, r.hsn_sac);
      got.push_back(r.hsn_sac + "@" + std::to_string(static_cast<int>(r.gst_rate)) + " " + paise_text(taxable) + " " +
                    paise_text(to_paise(r.cgst)) + " " + paise_text(to_paise(r.sgst)) + " " +
                    paise_text(to_paise(r.igst)));
    }
    EXPECT_EQ(got, wanted_rows()[k].hsn);
  }
  // The month at once: each group adds its invoices' rows.
  auto month = hsn_summary(db, "2026-05-01", "2026-05-31", true);
  ASSERT_TRUE(month) << month.error();
  for (const HsnSummaryRow& r : *month) {
    expect_tax_of_rate(r.gst_rate, to_paise(r.taxable), to_paise(r.cgst) + to_paise(r.sgst) + to_paise(r.igst),
                       r.hsn_sac + " over the month");
  }
}

}  // namespace
}  // namespace qv::test
