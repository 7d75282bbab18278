// The rows a return or a summary splits an invoice with a document discount into add up to
// what the invoice stored, to the paisa: the GSTR-1 B2B rows of each invoice, each
// within a paisa of its proportional share, and the sales HSN summary over a period, as the
// query returns it and as the "HSN summary (sales)" file writes it. The invoices are made and
// saved through the program's own path (tests/support/discounted_invoices.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/documents_in_range.h"
#include "db/gst_summary.h"
#include "export/gstr1.h"
#include "export/hsn_csv.h"
#include "export_fixture.h"
#include "support/discounted_invoices.h"

namespace qv::test {
namespace {

class DiscountedRowsTest : public ExportTest {
 protected:
  Db db;
  std::map<std::string, Invoice> saved;  // by number
  std::map<std::string, const DiscountedCase*> case_of;

  void SetUp() override {
    auto opened = open_database();
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
    for (const DiscountedCase& c : discounted_cases()) {
      Invoice inv = save_discounted_invoice(db, c);
      ASSERT_FALSE(inv.invoice_no.empty()) << c.name;
      case_of[inv.invoice_no] = &c;
      saved[inv.invoice_no] = std::move(inv);
    }
  }

  // The stored totals of the invoices dated from..to, in paise.
  PaiseTotals stored_between(const std::string& from, const std::string& to) const {
    PaiseTotals sum;
    for (const auto& [no, inv] : saved) {
      const std::string day = ymd(inv.invoice_date);
      if (day >= from && day <= to) sum += stored_paise(inv);
    }
    return sum;
  }
};

// A summary amount that must be whole paise, in paise.
std::int64_t whole_paise(double amount) {
  EXPECT_NEAR(amount * 100, std::round(amount * 100), 1e-6) << amount << " is not whole paise";
  return to_paise(amount);
}

TEST_F(DiscountedRowsTest, TheStoredFiguresAreTheInvoiceRules) {
  for (const auto& [no, inv] : saved) {
    const DiscountedCase& c = *case_of.at(no);
    if (!c.stored) continue;
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(inv.taxable_total, c.stored->taxable);
    EXPECT_DOUBLE_EQ(inv.cgst_total, c.stored->cgst);
    EXPECT_DOUBLE_EQ(inv.sgst_total, c.stored->sgst);
    EXPECT_DOUBLE_EQ(inv.igst_total, c.stored->igst);
    EXPECT_DOUBLE_EQ(inv.grand_total, c.stored->grand);
  }
}

TEST_F(DiscountedRowsTest, EachInvoicesGstr1RowsAddUpToItsStoredTotals) {
  auto invoices = invoices_in_range(db, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(invoices) << invoices.error();
  ASSERT_EQ(invoices->size(), discounted_cases().size());
  auto path = export_gstr1_b2b_csv(*invoices, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(path) << path.error();
  const Rows rows = python_csv(*path);
  ASSERT_GE(rows.size(), 2u);

  // The written rows of each invoice: rate, then taxable, IGST, CGST, SGST in paise.
  struct Row {
    double rate;
    std::int64_t amounts[4];
  };
  std::map<std::string, std::vector<Row>> by_invoice;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Fields& f = rows[i];
    ASSERT_EQ(f.size(), 15u);
    by_invoice[f[2]].push_back(
        {std::stod(f[9]), {written_paise(f[10]), written_paise(f[11]), written_paise(f[12]), written_paise(f[13])}});
  }
  ASSERT_EQ(by_invoice.size(), saved.size());

  for (const auto& [no, inv] : saved) {
    const DiscountedCase& c = *case_of.at(no);
    SCOPED_TRACE(c.name);
    const std::vector<Row>& got = by_invoice[no];
    const std::int64_t stored[4] = {to_paise(inv.taxable_total), to_paise(inv.igst_total), to_paise(inv.cgst_total),
                                    to_paise(inv.sgst_total)};
    const char* column[4] = {"taxable", "IGST", "CGST", "SGST"};
    for (int k = 0; k < 4; ++k) {
      // The same column of the lines, before the discount, per rate row and in all.
      std::vector<std::int64_t> weight;
      std::int64_t weights = 0, sum = 0;
      for (const Row& r : got) {
        std::int64_t w = 0;
        for (const LineItem& l : inv.items) {
          if (l.gst_rate != r.rate) continue;
          const double amount[4] = {l.taxable_amount, l.igst, l.cgst, l.sgst};
          w += to_paise(amount[k]);
        }
        weight.push_back(w);
        weights += w;
        sum += r.amounts[k];
      }
      EXPECT_EQ(sum, stored[k]) << column[k];
      for (std::size_t i = 0; i < got.size(); ++i) {
        // |row - stored × weight / weights| < 1 paisa, in whole numbers.
        if (weights == 0) {
          EXPECT_EQ(got[i].amounts[k], 0) << column[k] << " at " << got[i].rate;
          continue;
        }
        const std::int64_t off = got[i].amounts[k] * weights - stored[k] * weight[i];
        EXPECT_LT(std::llabs(off), std::llabs(weights))
            << column[k] << " at " << got[i].rate << ": " << got[i].amounts[k] << " of " << stored[k];
      }
    }
  }

  // The first invoice to the paisa: rows scaled line by line gave 17644.70 + 2354.61 + 4466.63 =
  // 24465.94 and IGST 882.24 + 423.83 + 1250.66 = 2556.73; shared, 24465.95 and 2556.72 as stored.
  const std::string first = saved.begin()->first;
  ASSERT_EQ(case_of.at(first), &discounted_cases().front());
  std::vector<std::string> written;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i][2] == first) written.push_back(rows[i][9] + " " + rows[i][10] + " " + rows[i][11]);
  }
  EXPECT_EQ(written, (std::vector<std::string>{"5 17644.71 882.23", "18 2354.61 423.83", "28 4466.63 1250.66"}));
}

TEST_F(DiscountedRowsTest, TheSalesHsnSummaryAddsUpToTheStoredTotalsOfThePeriod) {
  for (const DiscountedPeriod& p : discounted_periods()) {
    SCOPED_TRACE(p.from + ".." + p.to);
    const PaiseTotals want = stored_between(p.from, p.to);
    auto rows = hsn_summary(db, p.from, p.to, true);
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_FALSE(rows->empty());
    PaiseTotals got;
    for (const HsnSummaryRow& r : *rows) {
      got += {whole_paise(r.taxable), whole_paise(r.cgst), whole_paise(r.sgst), whole_paise(r.igst)};
    }
    EXPECT_EQ(got, want) << "as hsn_summary returns them";

    // The tax summary beside it on the Reports screen.
    auto summary = period_summary(db, p.from, p.to);
    ASSERT_TRUE(summary) << summary.error();
    const DocumentTotals& sales = summary->sales;
    EXPECT_EQ(want, (PaiseTotals{to_paise(sales.taxable), to_paise(sales.cgst), to_paise(sales.sgst),
                                 to_paise(sales.igst)}));

    // The file, read back by Python's csv module, over the longer periods (each read starts
    // a Python).
    if (p.from == p.to) continue;
    auto file = export_hsn_summary_csv(*rows, p.from, p.to, true);
    ASSERT_TRUE(file) << file.error();
    const Rows written = python_csv(*file);
    ASSERT_EQ(written.size(), rows->size() + 1);
    PaiseTotals in_file;
    for (std::size_t i = 1; i < written.size(); ++i) {
      const Fields& f = written[i];
      ASSERT_EQ(f.size(), 10u);
      in_file += {written_paise(f[3]), written_paise(f[6]), written_paise(f[7]), written_paise(f[5])};
      EXPECT_EQ(written_paise(f[8]), written_paise(f[5]) + written_paise(f[6]) + written_paise(f[7])) << f[0];
    }
    EXPECT_EQ(in_file, want) << "as the file writes them";
  }
}

}  // namespace
}  // namespace qv::test
