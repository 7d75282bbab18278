/*
 * Checks the three CSV registers (sales, purchases, expenses) and the csv_field quoting they rely
 * on. Small cases are compared byte for byte against fixed headers and rows. Wider cases read the
 * files back through Python's csv module with python_csv and compare the fields. Files land in the
 * fixture's exports() folder, named register_from_to_to.csv after the range given. Sales and
 * purchase registers write one row per line item, repeating the document's fields, and a document
 * without lines gets a single row of totals.
 */
#include "export/registers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/csv.h"
#include "export_fixture.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// 28 columns. 0-6 describe the invoice, 7-18 the line (its amounts before the invoice discount),
// and 19-27 the invoice totals and transport fields. The tests below slice rows at these bounds.
constexpr const char* kSalesHeader =
    "Invoice No,Date,Status,Customer,Customer GSTIN,Place of Supply,Inter State,Item,HSN/SAC,Qty,Unit,Rate,"
    "Line Disc %,GST %,Taxable,CGST,SGST,IGST,Line Total,Invoice Disc %,Invoice Taxable,Invoice CGST,"
    "Invoice SGST,Invoice IGST,Invoice Grand Total,E-way Bill,Vehicle,Transporter\n";
// 17 columns: 0-5 hold the bill, 6-15 the line, and 16 the bill's grand total.
constexpr const char* kPurchaseHeader =
    "Bill No,Date,Status,Supplier,Supplier GSTIN,Inter State,Item,HSN,Qty,Rate,GST %,Taxable,CGST,SGST,IGST,"
    "Line Total,Bill Grand\n";
// 14 columns, one row per expense, since an expense has no lines.
constexpr const char* kExpenseHeader =
    "Date,Category,Description,Vendor,Taxable,GST %,CGST,SGST,IGST,Total,Mode,Reference,ITC Claim,Notes\n";

// Texts that need quoting, and some that must pass unchanged.
const std::vector<std::string> kAwkwardTexts = {
    "Sharma, Sons", "The \"Best\" Shop", "line one\nline two", "carriage\rreturn", "crlf\r\nend",
    "\ttabbed", "  leading spaces", "₹ Rupee & Co.", "", "plain",
};

// csv_field quotes a field only when it holds a comma, a quote, a line feed or a carriage return,
// and doubles each quote inside: 6" pipe becomes "6"" pipe". Tabs, leading spaces and non-ASCII
// text pass unchanged here, so the apostrophe the registers put before a tab-led text is not added
// by csv_field.
TEST(CsvFieldTest, QuotesSeparatorsQuotesAndLineBreaks) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"Sharma, Sons", "\"Sharma, Sons\""},
      {"6\" pipe", "\"6\"\" pipe\""},
      {"\"", "\"\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},  // a lone carriage return ends a row in spreadsheets
      {"a\r\nb", "\"a\r\nb\""},
      {"\ttab", "\ttab"},
      {"  lead", "  lead"},
      {"₹ 100", "₹ 100"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(csv_field(in), out) << in;
}

class RegistersTest : public ExportTest {};

// The sample invoice has one Widget line, 2 x 1250.00 at 18% GST: taxable 2500.00 splits into CGST
// and SGST of 225.00 each, 2950.00 in all. Quantities take three decimals, money two, discount
// percentages one, and the empty transport fields leave three trailing commas.
TEST_F(RegistersTest, ASalesLineIsWrittenToTheCharacter) {
  auto path = export_sales_csv({sample_invoice()}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, exports() / "sales_register_2026-04-01_to_2026-04-30.csv");
  EXPECT_EQ(read_file(*path),
            std::string(kSalesHeader) +
                "INV-0001,2026-04-12,Finalized,\"Sharma, Sons\",27AAAAA0000A1Z5,27 - Maharashtra,No,Widget,8471,"
                "2.000,Nos,1250.00,0.0,18,2500.00,225.00,225.00,0.00,2950.00,0.0,2500.00,225.00,225.00,0.00,"
                "2950.00,,,\n");
}

// An inter-state worked case. The lines come to 2500 + 292.47 (3 x 99.99 less 2.5%) + 40 =
// 2832.47, and less 10% that gives 2549.22. IGST is 18%, 12% and 5% of each discounted line: 405 +
// 31.587 + 1.8 = 438.39, for a grand total of 2987.61.
TEST_F(RegistersTest, EveryLineIsARowRepeatingItsInvoiceAndALinelessInvoiceHasOneShortestRow) {
  Invoice three = sample_invoice();
  three.inter_state = true;
  three.discount_percent = 10;
  three.eway_bill_no = "EWB 1";
  three.vehicle_no = "MH12 AB 1234";
  three.transporter_name = "Fast, Safe Carriers";
  three.items = {line("Widget", "8471", 2, 1250, 18), line("Cable", "8544", 3, 99.99, 12, "Mtr"),
                 line("Fitting", "", 1, 40, 5)};
  three.items[1].discount_percent = 2.5;
  three.recalculate();

  // No lines, and totals set by hand rather than by recalculate.
  Invoice bare;
  bare.invoice_no = "INV-0002";
  bare.invoice_date = date("2026-04-13");
  bare.status = DocStatus::Draft;  // the registers write every invoice they are given
  bare.customer_name = "Walk-in";
  bare.taxable_total = 1000;
  bare.cgst_total = 90;
  bare.sgst_total = 90;
  bare.grand_total = 1180;

  auto path = export_sales_csv({three, bare}, "a", "b");
  ASSERT_TRUE(path) << path.error();
  // The header, three line rows and the bare invoice's row make five.
  const Rows rows = python_csv(*path);
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& r : rows) ASSERT_EQ(r.size(), 28u);
  const Fields invoice_part = {"INV-0001", "2026-04-12", "Finalized", "Sharma, Sons", "27AAAAA0000A1Z5",
                               "27 - Maharashtra", "Yes"};
  const Fields totals = {"10.0", "2549.22", "0.00", "0.00", "438.39", "2987.61", "EWB 1", "MH12 AB 1234",
                         "Fast, Safe Carriers"};
  const char* items[] = {"Widget", "Cable", "Fitting"};
  // Each line row repeats the same seven invoice fields and nine total fields; only columns 7-18
  // differ between them.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Fields(rows[i].begin(), rows[i].begin() + 7), invoice_part);
    EXPECT_EQ(rows[i][7], items[i - 1]);
    EXPECT_EQ(Fields(rows[i].begin() + 19, rows[i].end()), totals);
  }
  // The Cable line is written before the invoice discount: taxable 292.47, IGST at 12% = 35.10,
  // total 327.57. CGST and SGST are 0.00 because the invoice is inter-state.
  EXPECT_EQ(Fields(rows[2].begin() + 7, rows[2].begin() + 19),
            (Fields{"Cable", "8544", "3.000", "Mtr", "99.99", "2.5", "12", "292.47", "0.00", "0.00", "35.10",
                    "327.57"}));
  // A lineless invoice leaves the twelve line columns empty and writes its totals in shortest
  // form: 1000 rather than 1000.00, and 0 rather than 0.0.
  EXPECT_EQ(rows[4], (Fields{"INV-0002", "2026-04-13", "Draft", "Walk-in", "", "", "No", "", "", "", "", "", "", "",
                             "", "", "", "", "", "0", "1000", "90", "90", "0", "1180", "", "", ""}));
}

TEST_F(RegistersTest, PurchaseRegisterRowsAndALinelessBill) {
  PurchaseBill bare;
  bare.bill_no = "PUR-0008";
  bare.bill_date = date("2026-04-04");
  bare.status = DocStatus::Cancelled;
  bare.supplier_name = "Om Metals";
  bare.inter_state = true;
  bare.grand_total = 1180;
  auto path = export_purchases_csv({sample_bill(), bare}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, exports() / "purchase_register_2026-04-01_to_2026-04-30.csv");
  // 10 x 55.50 = 555.00, with 9% CGST and SGST of 49.95 each, makes 654.90. The lineless Cancelled
  // bill keeps only its grand total, in shortest form, after ten empty line columns.
  EXPECT_EQ(read_file(*path), std::string(kPurchaseHeader) +
                                  "PUR-0007,2026-04-03,Finalized,Om Metals,27BBBBB1111B1Z5,No,Steel rod,7214,10.000,"
                                  "55.50,18,555.00,49.95,49.95,0.00,654.90,654.90\n"
                                  "PUR-0008,2026-04-04,Cancelled,Om Metals,,Yes,,,,,,,,,,,1180\n");
}

TEST_F(RegistersTest, ExpensesAreWrittenAndAnEmptyListIsRefusedWithoutAFile) {
  Expense e;
  e.expense_date = date("2026-04-05");
  e.category = "Rent";
  e.description = "April rent";
  e.vendor_name = "Mehta Estates";
  e.taxable = 10000;
  e.gst_rate = 18;
  e.cgst = 900;
  e.sgst = 900;
  e.total = 11800;
  e.mode = "Bank";
  e.reference = "NEFT-22";
  e.claim_itc = true;
  Expense fuel = e;
  fuel.category = "Fuel";
  fuel.description = "Diesel, 40 l";
  fuel.vendor_name = "";
  fuel.taxable = 3999.5;
  fuel.gst_rate = 0;
  fuel.cgst = fuel.sgst = 0;
  fuel.total = 3999.5;
  fuel.mode = "Cash";
  fuel.reference = "";
  fuel.claim_itc = false;
  fuel.notes = "van\nMH12";

  auto path = export_expenses_csv({e, fuel}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, exports() / "expenses_2026-04-01_to_2026-04-30.csv");
  // The fuel row's comma and line feed force quotes around its description and notes. Its empty
  // vendor and reference stay empty. The first row has no notes, so it ends with a comma.
  EXPECT_EQ(read_file(*path), std::string(kExpenseHeader) +
                                  "2026-04-05,Rent,April rent,Mehta Estates,10000.00,18,900.00,900.00,0.00,11800.00,"
                                  "Bank,NEFT-22,Yes,\n"
                                  "2026-04-05,Fuel,\"Diesel, 40 l\",,3999.50,0,0.00,0.00,0.00,3999.50,Cash,,No,"
                                  "\"van\nMH12\"\n");

  // Unlike the sales and purchase registers, an empty expense list is an error: the exports folder
  // still exists, but no file is made.
  auto empty = export_expenses_csv({}, "2026-05-01", "2026-05-31");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "No expenses in this date range.");
  EXPECT_TRUE(fs::is_directory(exports()));
  EXPECT_FALSE(fs::exists(exports() / "expenses_2026-05-01_to_2026-05-31.csv"));
}

TEST_F(RegistersTest, AnEmptyRegisterHoldsItsHeaderAloneAndASecondExportReplacesTheFirst) {
  auto first = export_sales_csv({sample_invoice(), sample_invoice()}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(first) << first.error();
  // Same range, same file name: the empty second export replaces the two-invoice file and leaves
  // only the header.
  auto second = export_sales_csv({}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(read_file(*second), kSalesHeader);
  // An empty purchase list is also written, with just its header.
  auto bills = export_purchases_csv({}, "x", "y");
  ASSERT_TRUE(bills) << bills.error();
  EXPECT_EQ(read_file(*bills), kPurchaseHeader);
}

// Every text column of the three registers goes in awkward and comes back through Python's
// csv module as it went in; every line ends with a single line feed outside quoted fields.
TEST_F(RegistersTest, AwkwardTextsReadBackThroughPythonsCsvModuleUnchanged) {
  std::vector<Invoice> invoices;
  std::vector<PurchaseBill> bills;
  std::vector<Expense> expenses;
  // Every text field of each document gets the same awkward text, so a field quoted wrongly
  // changes the field counts checked below.
  for (const std::string& t : kAwkwardTexts) {
    Invoice inv = sample_invoice();
    inv.invoice_no = inv.customer_name = inv.customer_gstin = inv.place_of_supply = t;
    inv.eway_bill_no = inv.vehicle_no = inv.transporter_name = t;
    inv.items[0].description = inv.items[0].hsn_sac = inv.items[0].unit = t;
    invoices.push_back(inv);
    PurchaseBill bill = sample_bill();
    bill.bill_no = bill.supplier_name = bill.supplier_gstin = t;
    bill.items[0].description = bill.items[0].hsn_sac = t;
    bills.push_back(bill);
    Expense e;
    e.expense_date = date("2026-04-05");
    e.category = e.description = e.vendor_name = e.mode = e.reference = e.notes = t;
    expenses.push_back(e);
  }
  auto sales = export_sales_csv(invoices, "a", "b");
  auto purchases = export_purchases_csv(bills, "a", "b");
  auto spent = export_expenses_csv(expenses, "a", "b");
  ASSERT_TRUE(sales && purchases && spent);

  const Rows s = python_csv(*sales);
  const Rows p = python_csv(*purchases);
  const Rows x = python_csv(*spent);
  // The header plus one row per awkward text.
  ASSERT_EQ(s.size(), kAwkwardTexts.size() + 1);
  ASSERT_EQ(p.size(), kAwkwardTexts.size() + 1);
  ASSERT_EQ(x.size(), kAwkwardTexts.size() + 1);
  for (size_t i = 0; i < kAwkwardTexts.size(); ++i) {
    // A text that starts with a tab comes back marked as text, so no spreadsheet reads it
    // as a formula; every other awkward text comes back unchanged.
    const std::string t = (kAwkwardTexts[i].starts_with('\t') ? "'" : "") + kAwkwardTexts[i];
    const Fields& sr = s[i + 1];
    ASSERT_EQ(sr.size(), 28u) << i;
    // Invoice number, customer, GSTIN, place of supply, item, HSN/SAC, unit and the three
    // transport fields.
    for (int col : {0, 3, 4, 5, 7, 8, 10, 25, 26, 27}) EXPECT_EQ(sr[col], t) << "sales column " << col + 1;
    // The numeric quantity between the awkward columns comes back as written.
    EXPECT_EQ(sr[9], "2.000");
    const Fields& pr = p[i + 1];
    ASSERT_EQ(pr.size(), 17u) << i;
    // Bill number, supplier, GSTIN, item and HSN.
    for (int col : {0, 3, 4, 6, 7}) EXPECT_EQ(pr[col], t) << "purchase column " << col + 1;
    const Fields& xr = x[i + 1];
    ASSERT_EQ(xr.size(), 14u) << i;
    // Category, description, vendor, mode, reference and notes; column 0 is the date.
    for (int col : {1, 2, 3, 10, 11, 13}) EXPECT_EQ(xr[col], t) << "expense column " << col + 1;
  }

  // No byte-order mark, and every line break outside a quoted field is a bare line feed.
  for (const auto& file : {*sales, *purchases, *spent}) {
    const std::string text = read_file(file);
    ASSERT_FALSE(text.empty());
    // These three bytes are the UTF-8 byte-order mark.
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.back(), '\n');
    // Each quote flips the state, so a doubled quote inside a field flips it twice and stays
    // quoted. A carriage return is allowed only while inside quotes.
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '"') quoted = !quoted;
      if (!quoted) {
        EXPECT_NE(text[i], '\r') << file << " at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace qv::test
