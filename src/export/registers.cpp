/*
 * Writes the sales, purchase and expense registers as CSV: each export function finds the exports
 * folder, opens an ExportFile, has a write_*_rows helper append the header and rows, and commits.
 * A document gives one row per line, with its own fields repeated around the line's, or one row
 * with the line columns empty when it has no lines. A non-finite amount returns check_finite's
 * error before commit, and the ExportFile's destructor then removes the unfinished file.
 */
#include "export/registers.h"

#include <string>

#include "export/csv.h"
#include "export/export_file.h"
#include "export/exports_dir.h"
#include "export/finite_amounts.h"
#include "models/enums.h"
#include "platform/dates.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// 28 columns: seven from head, twelve per line (item to line total), six invoice totals and three
// transport fields from tail.
constexpr std::string_view kSalesHeader =
    "Invoice No,Date,Status,Customer,Customer GSTIN,Place of Supply,Inter State,Item,HSN/SAC,Qty,Unit,Rate,"
    "Line Disc %,GST %,Taxable,CGST,SGST,IGST,Line Total,Invoice Disc %,Invoice Taxable,Invoice CGST,"
    "Invoice SGST,Invoice IGST,Invoice Grand Total,E-way Bill,Vehicle,Transporter\n";

// 17 columns: six from head, ten per line, then the bill's grand total.
constexpr std::string_view kPurchaseHeader =
    "Bill No,Date,Status,Supplier,Supplier GSTIN,Inter State,Item,HSN,Qty,Rate,GST %,Taxable,CGST,SGST,IGST,"
    "Line Total,Bill Grand\n";

constexpr std::string_view kExpenseHeader =
    "Date,Category,Description,Vendor,Taxable,GST %,CGST,SGST,IGST,Total,Mode,Reference,ITC Claim,Notes\n";

// The amounts of a line, two decimals each: taxable, CGST, SGST, IGST, line total.
void line_amounts(CsvRow& row, const LineItem& l) {
  // Fills the last five of the line columns on both registers, in header order.
  row.fixed(l.taxable_amount, 2).fixed(l.cgst, 2).fixed(l.sgst, 2).fixed(l.igst, 2).fixed(l.line_total, 2);
}

// Columns 20 to 25 of the sales register: fixed decimals on line rows, the shortest form on
// the row of an invoice without lines.
std::string invoice_totals(const Invoice& inv, bool shortest) {
  std::string s;
  CsvRow row(s);
  // On the no-line row a grand total of 1180.5 is written "1180.5" and a discount of 10 is written
  // "10"; on line rows these become "1180.50" and "10.0".
  if (shortest) {
    row.shortest(inv.discount_percent).shortest(inv.taxable_total).shortest(inv.cgst_total);
    row.shortest(inv.sgst_total).shortest(inv.igst_total).shortest(inv.grand_total);
  } else {
    row.fixed(inv.discount_percent, 1).fixed(inv.taxable_total, 2).fixed(inv.cgst_total, 2);
    row.fixed(inv.sgst_total, 2).fixed(inv.igst_total, 2).fixed(inv.grand_total, 2);
  }
  return s;
}

Result<void> write_sales_rows(ExportFile& file, const std::vector<Invoice>& invoices) {
  std::string& out = file.text();
  out += kSalesHeader;
  std::string head;
  std::string tail;
  for (const Invoice& inv : invoices) {
    // Checked before any of the invoice's rows is appended; earlier invoices are already in the
    // text, but the export then ends without commit.
    QV_CHECK(check_finite(inv));
    head.clear();
    // These seven fields lead every row of the invoice and tail's three end it; both are built
    // once per invoice.
    CsvRow(head)
        .text(inv.invoice_no)
        .word(ymd(inv.invoice_date))
        .word(to_text(inv.status))
        .text(inv.customer_name)
        .text(inv.customer_gstin)
        .text(inv.place_of_supply)
        .yes_no(inv.inter_state);
    tail.clear();
    CsvRow(tail).text(inv.eway_bill_no).text(inv.vehicle_no).text(inv.transporter_name);
    if (inv.items.empty()) {
      // empty(12) leaves columns 8 to 19 blank, so the totals still fall in columns 20 to 25.
      CsvRow(out).joined(head).empty(12).joined(invoice_totals(inv, true)).joined(tail).end();
      file.spill();
      continue;
    }
    const std::string totals = invoice_totals(inv, false);
    for (const LineItem& l : inv.items) {
      CsvRow row(out);
      row.joined(head).text(l.description).text(l.hsn_sac).fixed(l.quantity, 3).text(l.unit);
      row.fixed(l.unit_price, 2).fixed(l.discount_percent, 1).fixed(l.gst_rate, 0);
      line_amounts(row, l);
      row.joined(totals).joined(tail).end();
    }
    // Spilled once per invoice, so all of its line rows reach the pending text before a block is
    // written.
    file.spill();
  }
  return {};
}

Result<void> write_purchase_rows(ExportFile& file, const std::vector<PurchaseBill>& bills) {
  std::string& out = file.text();
  out += kPurchaseHeader;
  std::string head;
  for (const PurchaseBill& bill : bills) {
    QV_CHECK(check_finite(bill));
    head.clear();
    CsvRow(head)
        .text(bill.bill_no)
        .word(ymd(bill.bill_date))
        .word(to_text(bill.status))
        .text(bill.supplier_name)
        .text(bill.supplier_gstin)
        .yes_no(bill.inter_state);
    if (bill.items.empty()) {
      // Ten empty fields for the line columns put the shortest-form grand total in column 17.
      CsvRow(out).joined(head).empty(10).shortest(bill.grand_total).end();
      file.spill();
      continue;
    }
    for (const LineItem& l : bill.items) {
      CsvRow row(out);
      row.joined(head).text(l.description).text(l.hsn_sac).fixed(l.quantity, 3);
      row.fixed(l.unit_price, 2).fixed(l.gst_rate, 0);
      line_amounts(row, l);
      // Every line row repeats the bill's grand total.
      row.fixed(bill.grand_total, 2).end();
    }
    file.spill();
  }
  return {};
}

Result<void> write_expense_rows(ExportFile& file, const std::vector<Expense>& expenses) {
  std::string& out = file.text();
  out += kExpenseHeader;
  for (const Expense& e : expenses) {
    // One row per expense, filling the expense header's 14 columns.
    QV_CHECK(check_finite(e));
    CsvRow(out)
        .word(ymd(e.expense_date))
        .text(e.category)
        .text(e.description)
        .text(e.vendor_name)
        .fixed(e.taxable, 2)
        .fixed(e.gst_rate, 0)
        .fixed(e.cgst, 2)
        .fixed(e.sgst, 2)
        .fixed(e.igst, 2)
        .fixed(e.total, 2)
        .text(e.mode)
        .text(e.reference)
        .yes_no(e.claim_itc)
        .text(e.notes)
        .end();
    file.spill();
  }
  return {};
}

}  // namespace

Result<fs::path> export_sales_csv(const std::vector<Invoice>& invoices, std::string_view from, std::string_view to) {
  QV_TRY(dir, exports_dir());
  const fs::path path = dir / export_file_name("sales_register", from, to, ".csv");
  QV_TRY(file, ExportFile::create(path));
  // An empty invoice list still gives a file holding only the header; only the expense export
  // refuses an empty list.
  QV_CHECK(write_sales_rows(file, invoices));
  return file.commit();
}

Result<fs::path> export_purchases_csv(const std::vector<PurchaseBill>& bills, std::string_view from,
                                      std::string_view to) {
  QV_TRY(dir, exports_dir());
  const fs::path path = dir / export_file_name("purchase_register", from, to, ".csv");
  QV_TRY(file, ExportFile::create(path));
  QV_CHECK(write_purchase_rows(file, bills));
  return file.commit();
}

Result<fs::path> export_expenses_csv(const std::vector<Expense>& expenses, std::string_view from,
                                     std::string_view to) {
  QV_TRY(dir, exports_dir());
  const fs::path path = dir / export_file_name("expenses", from, to, ".csv");
  // Refused after exports_dir, so the folder is created even when no file is written.
  if (expenses.empty()) return fail(std::string(kNoExpenses));
  QV_TRY(file, ExportFile::create(path));
  QV_CHECK(write_expense_rows(file, expenses));
  return file.commit();
}

}  // namespace qv
