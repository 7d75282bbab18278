// The Export screen inside the shell, on a book with sales, purchases and expenses: every
// export button pressed through App::update writes a file the real tools accept, the Tally
// vouchers balance, and each file is opened once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/business_store.h"
#include "db/expenses.h"
#include "db/invoices.h"
#include "db/purchase_bills.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "support/file_checks.h"
#include "ui/export/export_screen.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// The sidebar entry's label, which is the text the driver clicks.
std::string entry_text(Screen s) { return nav_item_text(s); }

// Holds the clock at 2026-02-15 for as long as it lives and releases it on destruction. That day
// becomes the end of the export range and the Draft's date. Copying is deleted so only one object
// resets the clock.
struct FrozenDay {
  FrozenDay() { set_fixed_now(LocalDateTime{*parse_ymd("2026-02-15"), 10, 0, 0}); }
  ~FrozenDay() { set_fixed_now(std::nullopt); }
  FrozenDay(const FrozenDay&) = delete;
  FrozenDay& operator=(const FrozenDay&) = delete;
};

// One item line built from its description, HSN, quantity, price and GST rate.
LineItem line(std::string description, std::string hsn, double qty, double price, double rate) {
  LineItem l;
  l.description = std::move(description);
  l.hsn_sac = std::move(hsn);
  l.quantity = qty;
  l.unit_price = price;
  l.gst_rate = rate;
  return l;
}

// A small book: intra- and inter-state invoices at two rates, one with a document discount
// and a customer whose name needs escaping, a Draft, two bills and two expenses.
void fill_book(Db& db) {
  // The business name holds "&" and angle brackets, which the Tally XML must escape for xmllint to
  // accept the file.
  BusinessProfile business = *get_business(db);
  business.name = "Rao & Rao <Traders>";
  ASSERT_TRUE(save_business(db, business));
  struct Sale {
    const char* date;
    const char* customer;
    const char* gstin;
    bool inter_state;
    double discount;
    DocStatus status;
  };
  // Three finalized sales of two lines each make the 3 invoices and 1 + 6 CSV rows the cases
  // expect. The Draft is left out of every count.
  const Sale sales[] = {
      {"2025-04-01", "Sharma, Sons", "27AAAAA0000A1Z5", false, 0, DocStatus::Finalized},
      {"2025-09-10", "A & B \"Traders\"", "29BBBBB1111B1Z5", true, 7.5, DocStatus::Finalized},
      {"2025-12-31", "Walk-in", "", false, 0, DocStatus::Finalized},
      {"2026-02-15", "Draft Co", "27CCCCC2222C1Z5", false, 0, DocStatus::Draft},
  };
  for (const Sale& s : sales) {
    Invoice inv = Invoice::make();
    inv.invoice_date = *parse_ymd(s.date);
    inv.customer_name = s.customer;
    inv.customer_gstin = s.gstin;
    inv.inter_state = s.inter_state;
    inv.discount_percent = s.discount;
    inv.status = s.status;
    inv.items = {line("Widget, large", "8471", 3, 333.33, 18), line("Tea 'Assam'", "0902", 10, 12.5, 5)};
    inv.recalculate();
    ASSERT_TRUE(save_invoice(db, inv));
  }
  // Two one-line bills from one supplier, both inside the range: 2 bills and 1 + 2 rows, with a
  // single HSN group.
  for (const char* date : {"2025-05-05", "2026-01-20"}) {
    PurchaseBill b = PurchaseBill::make();
    b.bill_date = *parse_ymd(date);
    b.status = DocStatus::Finalized;
    b.supplier_name = "Om Metals & Co";
    b.supplier_gstin = "27DDDDD3333D1Z5";
    b.items = {line("Steel rod", "7214", 10, 55.5, 18)};
    b.recalculate();
    ASSERT_TRUE(save_purchase_bill(db, b));
  }
  for (const char* date : {"2025-06-30", "2026-02-01"}) {
    Expense e = Expense::make();
    e.expense_date = *parse_ymd(date);
    e.description = "Office rent, \"main\" branch";
    e.taxable = 15000;
    e.gst_rate = 18;
    ASSERT_TRUE(save_expense(db, e));
  }
}

TEST(ExportInTheShell, EveryButtonWritesAFileTheToolsAcceptAndTallyBalances) {
  FrozenDay day;
  test::AppDriver d;
  App& app = d.app();
  fill_book(app.db);
  // The ASSERTs in fill_book return only from it, so this check is what stops the test after a
  // failed save.
  if (testing::Test::HasFatalFailure()) return;

  ASSERT_TRUE(d.click(entry_text(Screen::Export)));
  ASSERT_TRUE(d.shows("Export for accountants"));
  // The screen loaded nothing, so "↻ Refresh" leaves what it holds alone.
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  // The range matches the first sale's date and the frozen day, which is why every file name below
  // ends "2025-04-01_to_2026-02-15".
  EXPECT_EQ(app.export_view.from, "2025-04-01");
  EXPECT_EQ(app.export_view.to, "2026-02-15");

  const fs::path dir = d.env().root() / "home" / "Documents" / "Quorvanest" / "exports";
  struct Case {
    const char* button;
    const char* file;
    std::size_t count;
    const char* noun;
    // Two lines per invoice give the GSTR-1 case its 1 + 4 rows for 2 invoices, and the two HSN
    // codes give its 2 sales groups.
    std::size_t rows;  // CSV rows with the header; vouchers for XML
  };
  const Case cases[] = {
      {"Sales CSV", "sales_register_2025-04-01_to_2026-02-15.csv", 3, "sales invoice", 1 + 6},
      {"Sales Tally XML", "tally_sales_2025-04-01_to_2026-02-15.xml", 3, "sales invoice", 3},
      {"Purchase CSV", "purchase_register_2025-04-01_to_2026-02-15.csv", 2, "purchase bill", 1 + 2},
      {"Purchase Tally XML", "tally_purchases_2025-04-01_to_2026-02-15.xml", 2, "purchase bill", 2},
      {"GSTR-1 B2B/B2C CSV", "gstr1_b2b_2025-04-01_to_2026-02-15.csv", 2, "sales invoice", 1 + 4},
      {"HSN summary (sales)", "hsn_summary_sales_2025-04-01_to_2026-02-15.csv", 2, "HSN sales group", 1 + 2},
      {"HSN summary (purchase)", "hsn_summary_purchase_2025-04-01_to_2026-02-15.csv", 1, "HSN purchase group",
       1 + 1},
      {"Expenses CSV", "expenses_2025-04-01_to_2026-02-15.csv", 2, "expense", 1 + 2},
  };
  // The list grows by one file per click, so the equality fails on a file that is not opened or is
  // opened twice.
  std::vector<std::string> opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(d.click(c.button));
    const fs::path file = dir / c.file;
    const std::string message =
        "Exported " + std::to_string(c.count) + " " + c.noun + "(s) \u2192 " + file.string();
    EXPECT_EQ(app.export_view.message, message);
    EXPECT_TRUE(app.export_view.error.empty()) << app.export_view.error;
    EXPECT_TRUE(d.shows(message));
    EXPECT_TRUE(d.shows("Last file: " + file.string()));
    opened.push_back(file.string());
    EXPECT_EQ(d.opened(), opened);
    if (file.extension() == ".csv") {
      // Python's csv module reads the file, so quoted commas and quotes in the names must parse.
      // Every row must have the header's width.
      const test::Rows rows = test::python_csv(file);
      EXPECT_EQ(rows.size(), c.rows);
      for (const auto& row : rows) EXPECT_EQ(row.size(), rows.front().size());
    } else {
      // Starts at -1 so a run that never sets the status cannot pass as 0.
      int status = -1;
      EXPECT_EQ(test::xmllint_errors(file, &status), "");
      EXPECT_EQ(status, 0);
      const auto vouchers = test::python_vouchers(file);
      EXPECT_EQ(vouchers.size(), c.rows);
      // Each voucher's amounts must sum to "0.00", which is the balance check.
      for (const auto& v : vouchers) EXPECT_EQ(v.sum, "0.00") << v.number;
    }
  }
  // The folder is opened last, after every file.
  ASSERT_TRUE(d.click("Open folder"));
  EXPECT_EQ(app.export_view.message, kOpenedExportsFolder);
  EXPECT_EQ(d.opened().back(), dir.string());
}

}  // namespace
}  // namespace qv
