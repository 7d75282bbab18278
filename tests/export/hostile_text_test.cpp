// Stored texts a hostile user typed reach every CSV and Tally file harmlessly: a formula is
// written as text, bad UTF-8 and NUL bytes are repaired, a megabyte name passes whole, and
// the numbers the program writes stay untouched; Python's csv and xmllint read each file.
#include <gtest/gtest.h>

#include "db/gst_summary.h"
#include "export/gstr1.h"
#include "export/hsn_csv.h"
#include "export/registers.h"
#include "export/tally_xml.h"
#include "export_fixture.h"
#include "models/business.h"
#include "models/expense.h"
#include "platform/files.h"

namespace qv {
namespace {

using test::python_csv;
using test::Rows;
using test::xmllint_errors;

// Uses the fixture only for its sample documents, its date helper and its temporary exports
// folder.
class HostileTextTest : public test::ExportTest {};

// Starts with "=", so a spreadsheet would take it as a formula.
const std::string kFormula = "=cmd|' /C calc'!A0";
// Built with an explicit length of 14 so the embedded NUL byte is kept; it also holds bytes that
// are not valid UTF-8, as the replacement characters expected further down show.
const std::string kBad = std::string("Bad\xff bytes\0NUL", 14) + "\xe2\x82";
// One mebibyte of a single letter, for a field that must pass through whole.
const std::string kHuge(1 << 20, 'H');

TEST_F(HostileTextTest, EveryCsvAndTallyFileReadsBackSafely) {
  Invoice inv = sample_invoice();
  inv.customer_name = kFormula;
  inv.customer_gstin = "27AAAAA0000A1Z5";
  inv.notes = kBad;
  inv.transporter_name = kHuge;
  // The line descriptions and HSN codes also start with formula characters, so the item columns
  // are checked too.
  inv.items = {line("+SUM(A1:A9)", "8471", 2, 1250, 18), line(kBad, "@x", 1, 10, 18)};
  inv.recalculate();
  PurchaseBill bill = sample_bill();
  bill.supplier_name = "-2+3";
  bill.items = {line("\tTab first", "7214", 1, 10, 18), line(kHuge, "\rcr", 1, 10, 18)};
  bill.recalculate();
  Expense e = Expense::make();
  e.expense_date = date("2026-04-05");
  e.category = "@SUM(1)";
  e.vendor_name = kBad;
  e.taxable = 100;
  e.total = 100;
  HsnSummaryRow hsn;
  hsn.hsn_sac = "=HYPERLINK(\"x\")";
  hsn.unit = kBad;
  hsn.quantity = 2;
  hsn.taxable = 100;

  const auto sales = export_sales_csv({inv}, "2026-04-01", "2026-04-30");
  const auto purchases = export_purchases_csv({bill}, "2026-04-01", "2026-04-30");
  const auto expenses = export_expenses_csv({e}, "2026-04-01", "2026-04-30");
  const auto b2b = export_gstr1_b2b_csv({inv}, "2026-04-01", "2026-04-30");
  const auto summary = export_hsn_summary_csv({hsn}, "2026-04-01", "2026-04-30", true);
  // Each CSV file must be valid UTF-8, hold no NUL byte and parse into at least a header and one
  // row.
  for (const auto* file : {&sales, &purchases, &expenses, &b2b, &summary}) {
    ASSERT_TRUE(*file) << file->error();
    SCOPED_TRACE((*file)->filename().string());
    const std::string bytes = test::read_file(**file);
    EXPECT_TRUE(is_valid_utf8(bytes));
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    const Rows rows = python_csv(**file);
    ASSERT_GE(rows.size(), 2u);
    for (const auto& row : rows) {
      for (const auto& field : row) {
        if (field.empty()) continue;
        // A text that starts like a formula is marked as text; numbers are plain numbers.
        const bool numeric = field.find_first_not_of("-0123456789.") == std::string::npos;
        if (!numeric) {
          EXPECT_EQ(std::string("=+-@\t\r").find(field.front()), std::string::npos) << field;
        }
      }
    }
  }
  const Rows sales_rows = python_csv(*sales);
  bool formula_seen = false, bad_seen = false, huge_seen = false;
  for (const auto& row : sales_rows) {
    for (const auto& field : row) {
      // The formula comes back with a leading apostrophe that marks it as text.
      formula_seen |= field == "'" + kFormula;
      // Each invalid sequence becomes one replacement character (EF BF BD), and the NUL byte is
      // dropped.
      bad_seen |= field == "Bad\xEF\xBF\xBD bytesNUL\xEF\xBF\xBD";
      huge_seen |= field == kHuge;
    }
  }
  EXPECT_TRUE(formula_seen);
  EXPECT_TRUE(bad_seen);
  EXPECT_TRUE(huge_seen);

  BusinessProfile business;
  // A 1 MiB business name with state code 27 goes into both Tally files, which must pass xmllint
  // with exit status 0.
  business.name = kHuge;
  business.state_code = "27";
  const auto tally_sales = export_tally_sales(business, {inv}, "2026-04-01", "2026-04-30");
  const auto tally_purchases = export_tally_purchases(business, {bill}, "2026-04-01", "2026-04-30");
  for (const auto* file : {&tally_sales, &tally_purchases}) {
    ASSERT_TRUE(*file) << file->error();
    int status = -1;
    EXPECT_EQ(xmllint_errors(**file, &status), "");
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
}  // namespace qv
