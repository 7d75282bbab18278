// The writers fed the way the export run feeds them: documents saved through the stores and
// read back by the period queries.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/documents_in_range.h"
#include "db/gst_summary.h"
#include "db/invoices.h"
#include "db/purchase_bills.h"
#include "export/gstr1.h"
#include "export/hsn_csv.h"
#include "export/registers.h"
#include "export/tally_xml.h"
#include "export_fixture.h"

namespace qv::test {
namespace {

// Each test opens its own database and saves documents through the stores, so the writers get
// documents as the period queries return them.
class ExportFromStoreTest : public ExportTest {
 protected:
  Db db;
  void SetUp() override {
    auto opened = open_database();
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
  }

  // Saves a copy of the sample invoice with the given date, discount, lines, inter-state flag and
  // status; the number is cleared before saving, and the checks take numbers from the invoices
  // read back.
  Invoice saved_invoice(const char* day, double discount, std::vector<LineItem> items, bool inter_state,
                        DocStatus status = DocStatus::Finalized) {
    Invoice inv = sample_invoice();
    inv.invoice_no.clear();
    inv.invoice_date = date(day);
    inv.discount_percent = discount;
    inv.inter_state = inter_state;
    inv.items = std::move(items);
    inv.status = status;
    auto id = save_invoice(db, inv);
    EXPECT_TRUE(id) << id.error();
    return inv;
  }
};

// Discounted invoices at several rates: the GSTR-1 rows, the HSN summary and the Tally vouchers
// all carry the discounted values, so they agree with the invoices' own totals to the paisa.
TEST_F(ExportFromStoreTest, DiscountedInvoicesAgreeAcrossGstr1HsnAndTally) {
  saved_invoice("2026-04-02", 10,
                {line("Tea", "0902", 10, 100, 5), line("Widget", "8471", 3, 333.33, 18), line("Cable", "8544", 7, 12.5, 18)},
                false);
  saved_invoice("2026-04-09", 7.5, {line("Widget", "8471", 1, 999.99, 18), line("Tea", "0902", 2, 50, 5)}, true);
  saved_invoice("2026-04-20", 0, {line("Service", "9987", 1, 1500, 18)}, false);
  // A draft among the three finalized invoices; the sales exports below must leave it out.
  saved_invoice("2026-04-21", 20, {line("Draft widget", "8471", 1, 100, 18)}, false, DocStatus::Draft);

  auto invoices = invoices_in_range(db, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(invoices) << invoices.error();
  // Only three of the four saved invoices come back: the query, called with true, excludes the
  // draft.
  ASSERT_EQ(invoices->size(), 3u);
  auto hsn = hsn_summary(db, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(hsn) << hsn.error();

  auto gstr1 = export_gstr1_b2b_csv(*invoices, "2026-04-01", "2026-04-30");
  auto summary = export_hsn_summary_csv(*hsn, "2026-04-01", "2026-04-30", true);
  auto register_file = export_sales_csv(*invoices, "2026-04-01", "2026-04-30");
  auto tally = export_tally_sales(BusinessProfile{}, *invoices, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(gstr1 && summary && register_file && tally);

  // Per invoice, the rate rows add up to its taxable and tax totals, in paise.
  std::map<std::string, long long> taxable, tax;
  long long gstr1_taxable = 0;
  const Rows rows = python_csv(*gstr1);
  // The header, then one row per invoice and rate: 5 % and 18 % for the first two invoices and 18
  // % alone for the third, so 1 + 2 + 2 + 1.
  ASSERT_EQ(rows.size(), 1u + 2 + 2 + 1);
  for (size_t i = 1; i < rows.size(); ++i) {
    // Columns 2, 10 and 11 to 13 are the invoice number, the taxable value and the three taxes;
    // they are summed per invoice in paise.
    taxable[rows[i][2]] += written_paise(rows[i][10]);
    tax[rows[i][2]] += written_paise(rows[i][11]) + written_paise(rows[i][12]) + written_paise(rows[i][13]);
    gstr1_taxable += written_paise(rows[i][10]);
  }
  for (const Invoice& inv : *invoices) {
    // In paise, each invoice's rate rows must add up to its stored taxable total and to its CGST,
    // SGST and IGST totals, so the discount reaches the rows without a paisa lost.
    EXPECT_EQ(taxable[inv.invoice_no], std::llround(inv.taxable_total * 100)) << inv.invoice_no;
    EXPECT_EQ(tax[inv.invoice_no],
              std::llround(inv.cgst_total * 100) + std::llround(inv.sgst_total * 100) + std::llround(inv.igst_total * 100))
        << inv.invoice_no;
  }
  long long hsn_taxable = 0;
  const Rows hsn_rows = python_csv(*summary);
  for (size_t i = 1; i < hsn_rows.size(); ++i) hsn_taxable += written_paise(hsn_rows[i][3]);
  // The HSN summary's taxable column (index 3), summed over all codes, must equal the GSTR-1
  // taxable total of the same invoices.
  EXPECT_EQ(gstr1_taxable, hsn_taxable);

  const Rows register_rows = python_csv(*register_file);
  // The sales register writes one row per line: 3 + 2 + 1 lines plus its header.
  EXPECT_EQ(register_rows.size(), 1u + 3 + 2 + 1);

  int status = -1;
  // xmllint must print no errors and exit with 0; status starts at -1, so a status that is never
  // set fails.
  EXPECT_EQ(xmllint_errors(*tally, &status), "");
  EXPECT_EQ(status, 0);
  const auto vouchers = python_vouchers(*tally);
  ASSERT_EQ(vouchers.size(), 3u);
  // Each voucher's entries must sum to 0.00.
  for (const auto& v : vouchers) EXPECT_EQ(v.sum, "0.00") << v.number;
}

// A book with invoice discounts: every HSN row's total tax is the sum of the three taxes it
// writes.
TEST_F(ExportFromStoreTest, DiscountedHsnRowsWriteTotalsOfTheirOwnTaxes) {
  // Discounts of 5, 12.5 and 3 % on prices that are not round, one invoice inter-state; codes
  // 7217, 7214 and 0902 give the three HSN rows checked below.
  saved_invoice("2026-04-02", 5, {line("Wire", "7217", 1, 412.37, 18), line("Rod", "7214", 1, 123.45, 18)}, false);
  saved_invoice("2026-04-06", 12.5, {line("Wire", "7217", 1, 250.5, 18), line("Rod", "7214", 1, 99.99, 18)}, true);
  saved_invoice("2026-04-11", 3, {line("Wire", "7217", 1, 1549.75, 18), line("Tea", "0902", 1, 777.77, 5)}, false);
  auto hsn = hsn_summary(db, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(hsn) << hsn.error();
  auto summary = export_hsn_summary_csv(*hsn, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(summary) << summary.error();
  const Rows rows = python_csv(*summary);
  ASSERT_EQ(rows.size(), 1u + 3);
  for (size_t i = 1; i < rows.size(); ++i) {
    const Fields& row = rows[i];
    // Columns 5 to 7 are the three taxes and 8 the total tax: the total must equal the sum of the
    // three figures as written, not a rounding of their unrounded sum.
    EXPECT_EQ(written_paise(row[8]), written_paise(row[5]) + written_paise(row[6]) + written_paise(row[7]))
        << row[0] << ": " << row[5] << " + " << row[6] << " + " << row[7] << " written " << row[8];
  }
}

TEST_F(ExportFromStoreTest, SavedBillsGiveBalancedPurchaseVouchersAndRegisterRows) {
  // Two bills made from the sample, each with a second line at 28 %; only the one dated 18 April
  // is inter-state.
  for (const char* day : {"2026-04-03", "2026-04-18"}) {
    PurchaseBill bill = sample_bill();
    bill.bill_no.clear();
    bill.bill_date = date(day);
    bill.items.push_back(line("Paint & primer", "3208", 4, 412.37, 28, "Ltr"));
    bill.inter_state = std::string(day) == "2026-04-18";
    auto id = save_purchase_bill(db, bill);
    ASSERT_TRUE(id) << id.error();
  }
  auto bills = purchase_bills_in_range(db, "2026-04-01", "2026-04-30", true);
  ASSERT_TRUE(bills) << bills.error();
  auto tally = export_tally_purchases(BusinessProfile{}, *bills, "2026-04-01", "2026-04-30");
  auto register_file = export_purchases_csv(*bills, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(tally && register_file);
  int status = -1;
  EXPECT_EQ(xmllint_errors(*tally, &status), "");
  const auto vouchers = python_vouchers(*tally);
  ASSERT_EQ(vouchers.size(), 2u);
  for (const auto& v : vouchers) EXPECT_EQ(v.sum, "0.00") << v.number;
  const Rows rows = python_csv(*register_file);
  // The header plus one row per line: two bills of two lines each.
  ASSERT_EQ(rows.size(), 5u);
  // The second data row holds the added line; its description sits in column 6 with the ampersand
  // kept as typed.
  EXPECT_EQ(rows[2][6], "Paint & primer");
}

}  // namespace
}  // namespace qv::test
