// The Export screen driven headless over a real book: the period it starts with, the periods
// it refuses, what each button reads and counts, and the files it writes, read back with
// Python's csv module and xmllint.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/expenses.h"
#include "db/invoices.h"
#include "db/purchase_bills.h"
#include "export/gstr1.h"
#include "export/hsn_csv.h"
#include "export/registers.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "support/file_checks.h"
#include "ui/export/export_screen.h"
#include "ui/harness.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

struct FrozenDay {
  explicit FrozenDay(const char* day) { set_fixed_now(LocalDateTime{*parse_ymd(day), 10, 0, 0}); }
  ~FrozenDay() { set_fixed_now(std::nullopt); }
  FrozenDay(const FrozenDay&) = delete;
  FrozenDay& operator=(const FrozenDay&) = delete;
};

LineItem line(std::string description, std::string hsn, double qty, double price, double rate) {
  LineItem l;
  l.description = std::move(description);
  l.hsn_sac = std::move(hsn);
  l.quantity = qty;
  l.unit_price = price;
  l.gst_rate = rate;
  return l;
}

std::vector<std::string> column(const Rows& rows, std::size_t index) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i < rows.size(); ++i) out.push_back(index < rows[i].size() ? rows[i][index] : "?");
  return out;
}

const std::vector<std::string> kAllButtons = {"Sales CSV",          "Sales Tally XML",     "Purchase CSV",
                                              "Purchase Tally XML", "GSTR-1 B2B/B2C CSV",  "HSN summary (sales)",
                                              "HSN summary (purchase)", "Expenses CSV"};

// Built on 15 February 2026: the period 2025-04-01 to 2026-02-15.
class ExportScreenTest : public ::testing::Test {
 protected:
  FrozenDay day{"2026-02-15"};
  Harness h;
  ExportScreen screen = ExportScreen::make();

  void SetUp() override {
    h.show([this](Ui& ui) { show_export(screen, ui, h.db()); });
    h.frame(2);  // the options grid fits its columns before a user clicks in it
  }

  [[nodiscard]] fs::path exports() { return h.env().root() / "home" / "Documents" / "Quorvanest" / "exports"; }

  std::string invoice(const char* date, DocStatus status, std::string gstin = "27AAAAA0000A1Z5",
                      std::vector<LineItem> items = {line("Widget", "8471", 2, 1250, 18)}) {
    Invoice inv = Invoice::make();
    inv.invoice_date = *parse_ymd(date);
    inv.status = status;
    inv.customer_name = "Sharma, Sons";
    inv.customer_gstin = std::move(gstin);
    inv.customer_state_code = "27";
    inv.customer_state_name = "Maharashtra";
    inv.place_of_supply = "27 - Maharashtra";
    inv.items = std::move(items);
    inv.recalculate();
    auto id = save_invoice(h.db(), inv);
    EXPECT_TRUE(id) << id.error();
    return inv.invoice_no;
  }

  void bill(const char* date, DocStatus status = DocStatus::Finalized) {
    PurchaseBill b = PurchaseBill::make();
    b.bill_date = *parse_ymd(date);
    b.status = status;
    b.supplier_name = "Om Metals";
    b.supplier_gstin = "27BBBBB1111B1Z5";
    b.items = {line("Steel rod", "7214", 10, 55.5, 18)};
    b.recalculate();
    auto id = save_purchase_bill(h.db(), b);
    ASSERT_TRUE(id) << id.error();
  }

  void expense(const char* date, std::string description) {
    Expense e = Expense::make();
    e.expense_date = *parse_ymd(date);
    e.description = std::move(description);
    e.taxable = 1000;
    e.gst_rate = 18;
    auto id = save_expense(h.db(), e);
    ASSERT_TRUE(id) << id.error();
  }

  [[nodiscard]] static std::string exported(std::size_t n, std::string_view noun, const fs::path& file) {
    return "Exported " + std::to_string(n) + " " + std::string(noun) + "(s) \u2192 " + file.string();
  }

  // The files in the exports folder, hidden temporary ones included.
  [[nodiscard]] std::vector<std::string> files() {
    std::vector<std::string> out;
    if (!fs::exists(exports())) return out;
    for (const auto& e : fs::directory_iterator(exports())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(ExportPeriod, StartsOnTheFirstDayOfTodaysFinancialYear) {
  struct Case {
    const char* today;
    const char* from;
  };
  const Case cases[] = {
      {"2026-02-15", "2025-04-01"}, {"2026-04-01", "2026-04-01"}, {"2026-03-31", "2025-04-01"},
      {"2025-01-01", "2024-04-01"}, {"2025-12-31", "2025-04-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    FrozenDay day(c.today);
    const ExportScreen s = ExportScreen::make();
    EXPECT_EQ(s.from, c.from);
    EXPECT_EQ(s.to, c.today);
    EXPECT_TRUE(s.finalized_only);
    EXPECT_TRUE(s.message.empty() && s.error.empty() && s.last_file.empty());
  }
}

TEST_F(ExportScreenTest, ShowsThePeriodTheCheckBoxAndEveryButton) {
  const ProbeItem* from = h.find_id("export_from");
  const ProbeItem* to = h.find_id("export_to");
  ASSERT_TRUE(from && to);
  EXPECT_EQ(from->value, "2025-04-01");
  EXPECT_EQ(to->value, "2026-02-15");
  EXPECT_EQ(from->label, "YYYY-MM-DD");
  const ProbeItem* box = h.find("Finalized invoices only (recommended)");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->selected);
  for (const std::string& b : kAllButtons) EXPECT_NE(h.find(b), nullptr) << b;
  EXPECT_NE(h.find("Open folder"), nullptr);
  EXPECT_TRUE(h.shows("GST returns helpers"));
  EXPECT_TRUE(h.shows("How to import in Tally"));
  // The sales file writes a Discount entry for a discounted invoice: the help names that
  // ledger beside the party, Sales and tax ledgers.
  EXPECT_TRUE(h.shows_containing("3. Ensure party ledgers, Sales, CGST/SGST/IGST and Discount ledgers exist"));
  EXPECT_FALSE(h.shows_containing("Last file: "));
}

// A period that is not two real days written in full, or that runs backwards, is refused
// before anything is read: no folder, no file, nothing opened, and an earlier success text and
// last file stay on screen beside the error.
TEST_F(ExportScreenTest, ARefusedPeriodReadsAndWritesNothing) {
  invoice("2025-06-01", DocStatus::Finalized);
  bill("2025-06-01");
  expense("2025-06-01", "Rent");
  struct Case {
    const char* from;
    const char* to;
    std::string_view error;
  };
  const Case cases[] = {
      {"2025-4-1", "2026-02-15", kUseIsoDates},     {" 2025-04-01", "2026-02-15", kUseIsoDates},
      {"2025-04-01x", "2026-02-15", kUseIsoDates},  {"2025-04-01", "2026-02-30", kUseIsoDates},
      {"", "2026-02-15", kUseIsoDates},             {"2025-04-01", "15-02-2026", kUseIsoDates},
      {"2026-02-16", "2026-02-15", kFromAfterTo},
  };
  auto refuse_all = [&](const std::string& earlier_message, const std::string& earlier_file) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.from) + " / " + c.to);
      ASSERT_TRUE(h.type("export_from", c.from));
      ASSERT_TRUE(h.type("export_to", c.to));
      for (const std::string& b : kAllButtons) {
        SCOPED_TRACE(b);
        screen.error.clear();
        h.frame();  // the page without the error line, as the click will find it
        ASSERT_TRUE(h.click(b));
        EXPECT_EQ(screen.error, c.error);
        EXPECT_TRUE(h.shows(std::string(c.error)));
        EXPECT_EQ(screen.message, earlier_message);
        if (!earlier_message.empty()) {
          EXPECT_TRUE(h.shows(earlier_message));
        }
        EXPECT_EQ(screen.last_file, earlier_file);
      }
    }
  };
  refuse_all("", "");
  EXPECT_FALSE(fs::exists(exports().parent_path()));
  EXPECT_TRUE(h.fakes().opened.empty());

  ASSERT_TRUE(h.type("export_from", "2025-04-01"));
  ASSERT_TRUE(h.type("export_to", "2026-02-15"));
  ASSERT_TRUE(h.click("Expenses CSV"));
  const fs::path file = exports() / "expenses_2025-04-01_to_2026-02-15.csv";
  ASSERT_EQ(screen.message, exported(1, "expense", file));
  EXPECT_TRUE(screen.error.empty());
  const auto written = files();

  refuse_all(screen.message, file.string());
  EXPECT_EQ(files(), written);
  EXPECT_EQ(h.fakes().opened, std::vector<std::string>{file.string()});
}

// A kind with nothing in the period is refused with its own text, which also removes an
// earlier success text; nothing is written.
TEST_F(ExportScreenTest, APeriodWithoutRecordsIsRefusedByKind) {
  // Only Drafts, and documents outside the period: the check box keeps the Drafts out.
  invoice("2025-06-01", DocStatus::Draft);
  invoice("2025-03-31", DocStatus::Finalized);
  bill("2025-06-01", DocStatus::Draft);
  bill("2026-02-16");
  expense("2025-03-31", "Before");
  struct Case {
    const char* button;
    std::string error;
  };
  const Case cases[] = {
      {"Sales CSV", std::string(kNoSalesInvoices)},
      {"Sales Tally XML", std::string(kNoSalesInvoices)},
      {"GSTR-1 B2B/B2C CSV", std::string(kNoSalesInvoices)},
      {"Purchase CSV", std::string(kNoPurchaseBills)},
      {"Purchase Tally XML", std::string(kNoPurchaseBills)},
      {"HSN summary (sales)", "No sales HSN lines in this date range."},
      {"HSN summary (purchase)", "No purchase HSN lines in this date range."},
      {"Expenses CSV", std::string(kNoExpenses)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(h.click("Open folder"));
    ASSERT_EQ(screen.message, kOpenedExportsFolder);
    ASSERT_TRUE(h.click(c.button));
    EXPECT_EQ(screen.error, c.error);
    EXPECT_TRUE(h.shows(c.error));
    EXPECT_TRUE(screen.message.empty());
    EXPECT_FALSE(h.shows(std::string(kOpenedExportsFolder)));
    EXPECT_TRUE(screen.last_file.empty());
  }
  EXPECT_TRUE(files().empty());
}

// With the check box off the registers and the Tally file take the Drafts as they are, while
// GSTR-1 still writes only Finalized invoices with a GSTIN and counts only those; the HSN/SAC
// summary never counts a Draft.
TEST_F(ExportScreenTest, DraftsFollowTheCheckBoxExceptInGstr1AndHsn) {
  invoice("2025-05-01", DocStatus::Draft);
  invoice("2025-05-02", DocStatus::Draft);
  for (const char* b : {"Sales CSV", "Sales Tally XML", "GSTR-1 B2B/B2C CSV"}) {
    SCOPED_TRACE(b);
    ASSERT_TRUE(h.click(b));
    EXPECT_EQ(screen.error, kNoSalesInvoices);
  }

  ASSERT_TRUE(h.click("Finalized invoices only (recommended)"));
  ASSERT_FALSE(screen.finalized_only);
  ASSERT_TRUE(h.click("Sales CSV"));
  const fs::path sales = exports() / "sales_register_2025-04-01_to_2026-02-15.csv";
  EXPECT_EQ(screen.message, exported(2, "sales invoice", sales));
  EXPECT_EQ(column(python_csv(sales), 2), (std::vector<std::string>{"Draft", "Draft"}));
  ASSERT_TRUE(h.click("Sales Tally XML"));
  const fs::path tally = exports() / "tally_sales_2025-04-01_to_2026-02-15.xml";
  EXPECT_EQ(screen.message, exported(2, "sales invoice", tally));
  EXPECT_EQ(python_vouchers(tally).size(), 2u);

  ASSERT_TRUE(h.click("GSTR-1 B2B/B2C CSV"));
  EXPECT_EQ(screen.error, kNoB2bInvoices);
  EXPECT_TRUE(screen.message.empty());
  EXPECT_EQ(screen.last_file, tally.string());
  const fs::path gstr1 = exports() / "gstr1_b2b_2025-04-01_to_2026-02-15.csv";
  EXPECT_FALSE(fs::exists(gstr1));

  // One B2B and one B2C invoice finalized beside the drafts: one invoice written, one counted.
  const std::string b2b = invoice("2025-06-01", DocStatus::Finalized);
  invoice("2025-06-02", DocStatus::Finalized, "  ");
  for (bool finalized_only : {false, true}) {
    SCOPED_TRACE(finalized_only);
    screen.finalized_only = finalized_only;
    ASSERT_TRUE(h.click("GSTR-1 B2B/B2C CSV"));
    EXPECT_EQ(screen.message, exported(1, "sales invoice", gstr1));
    EXPECT_EQ(column(python_csv(gstr1), 2), std::vector<std::string>{b2b});
  }

  screen.finalized_only = false;
  ASSERT_TRUE(h.click("HSN summary (sales)"));
  const fs::path hsn = exports() / "hsn_summary_sales_2025-04-01_to_2026-02-15.csv";
  EXPECT_EQ(screen.message, exported(1, "HSN sales group", hsn));
  EXPECT_EQ(column(python_csv(hsn), 9), std::vector<std::string>{"2"});
}

TEST_F(ExportScreenTest, TwelveInvoicesAreExportedCountedShownAndOpenedOnce) {
  for (int i = 1; i <= 12; ++i) invoice(i % 2 ? "2025-04-01" : "2026-02-15", DocStatus::Finalized);
  ASSERT_TRUE(h.click("Sales CSV"));
  const fs::path file = exports() / "sales_register_2025-04-01_to_2026-02-15.csv";
  const std::string message = exported(12, "sales invoice", file);
  EXPECT_EQ(screen.message, message);
  EXPECT_TRUE(screen.error.empty());
  EXPECT_EQ(screen.last_file, file.string());
  EXPECT_TRUE(h.shows(message));
  EXPECT_TRUE(h.shows("Last file: " + file.string()));
  EXPECT_EQ(h.fakes().opened, std::vector<std::string>{file.string()});
  EXPECT_EQ(python_csv(file).size(), 13u);

  // Pressed again, the file is replaced whole and the same text shows again.
  write_file(file, "stale\n");
  ASSERT_TRUE(h.click("Sales CSV"));
  EXPECT_EQ(screen.message, message);
  const Rows rows = python_csv(file);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0][0], "Invoice No");
  EXPECT_EQ(files(), std::vector<std::string>{file.filename().string()});
  EXPECT_EQ(h.fakes().opened.size(), 2u);
}

TEST_F(ExportScreenTest, ExpensesOnTheFirstAndTheLastDayAreExportedNewestFirst) {
  expense("2025-03-31", "Day before");
  expense("2025-04-01", "First day");
  expense("2025-10-10", "Middle");
  expense("2026-02-15", "Last day");
  expense("2026-02-16", "Day after");
  ASSERT_TRUE(h.click("Expenses CSV"));
  const fs::path file = exports() / "expenses_2025-04-01_to_2026-02-15.csv";
  EXPECT_EQ(screen.message, exported(3, "expense", file));
  const Rows rows = python_csv(file);
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"2026-02-15", "2025-10-10", "2025-04-01"}));
  EXPECT_EQ(column(rows, 2), (std::vector<std::string>{"Last day", "Middle", "First day"}));
}

TEST_F(ExportScreenTest, OpenFolderReportsWhatTheOpenerSays) {
  ASSERT_TRUE(h.type("export_to", "2026-02-30"));
  ASSERT_TRUE(h.click("Sales CSV"));
  ASSERT_EQ(screen.error, kUseIsoDates);
  ASSERT_TRUE(h.click("Open folder"));
  EXPECT_EQ(screen.message, kOpenedExportsFolder);
  EXPECT_TRUE(screen.error.empty());
  EXPECT_TRUE(fs::is_directory(exports()));
  EXPECT_EQ(h.fakes().opened, std::vector<std::string>{exports().string()});

  h.fakes().open_results.push_back(fail("xdg-open exited with status 3"));
  ASSERT_TRUE(h.click("Open folder"));
  EXPECT_EQ(screen.error, "xdg-open exited with status 3");
  EXPECT_EQ(screen.message, kOpenedExportsFolder);
  EXPECT_TRUE(h.shows("xdg-open exited with status 3"));
  EXPECT_TRUE(h.shows(std::string(kOpenedExportsFolder)));
}

// The file manager answers after the click's frame: a failure then takes the place of
// "Opened exports folder.", and an opening leaves it.
TEST_F(ExportScreenTest, OpenFolderSaysWhatTheFileManagerAnswersLater) {
  h.fakes().open_answers.push_back({});
  ASSERT_TRUE(h.click("Open folder"));
  h.frame();
  EXPECT_EQ(screen.message, kOpenedExportsFolder);
  EXPECT_TRUE(screen.error.empty());

  h.fakes().open_answers.push_back(fail("xdg-open exited with status 3"));
  ASSERT_TRUE(h.click("Open folder"));
  EXPECT_EQ(screen.error, "xdg-open exited with status 3");
  EXPECT_EQ(screen.message, "");
  EXPECT_TRUE(h.shows("xdg-open exited with status 3"));
  EXPECT_FALSE(h.shows(std::string(kOpenedExportsFolder)));
}

// The file is written even when no viewer can be started; that failure changes nothing.
TEST_F(ExportScreenTest, AFileThatCannotBeOpenedStillCountsAsExported) {
  bill("2025-08-08");
  h.fakes().open_results.push_back(fail("xdg-open exited with status 4"));
  ASSERT_TRUE(h.click("Purchase CSV"));
  const fs::path file = exports() / "purchase_register_2025-04-01_to_2026-02-15.csv";
  EXPECT_EQ(screen.message, exported(1, "purchase bill", file));
  EXPECT_TRUE(screen.error.empty());
  EXPECT_EQ(python_csv(file).size(), 2u);
}

// A writer that cannot write and a query that cannot read: the writer's failure empties the
// success text, the read failure leaves it; neither touches the last file.
TEST_F(ExportScreenTest, FailuresToWriteAndToReadKeepTheLastFile) {
  invoice("2025-06-01", DocStatus::Finalized);
  ASSERT_TRUE(h.click("Sales CSV"));
  const std::string last = screen.last_file;
  ASSERT_FALSE(last.empty());

  // The exports folder cannot be made: a file stands where its parent should be.
  const fs::path app_folder = exports().parent_path();
  fs::remove_all(app_folder);
  write_file(app_folder, "not a folder");
  ASSERT_TRUE(h.click("Sales Tally XML"));
  EXPECT_FALSE(screen.error.empty());
  EXPECT_TRUE(screen.message.empty());
  EXPECT_EQ(screen.last_file, last);
  fs::remove(app_folder);

  ASSERT_TRUE(h.click("Sales CSV"));
  const std::string message = screen.message;
  ASSERT_FALSE(message.empty());
  ASSERT_TRUE(h.db().exec_batch("ALTER TABLE purchase_bills RENAME TO purchase_bills_gone"));
  ASSERT_TRUE(h.click("Purchase CSV"));
  EXPECT_NE(screen.error.find("purchase_bills"), std::string::npos) << screen.error;
  EXPECT_EQ(screen.message, message);
  EXPECT_EQ(screen.last_file, last);
}

// In a narrow window the GST return buttons go on over two lines, each button whole.
TEST(ExportScreenLayout, TheGstButtonsWrapInANarrowWindow) {
  FrozenDay day("2026-02-15");
  HarnessOptions o;
  o.display = ImVec2(520, 900);
  Harness h(o);
  ExportScreen screen = ExportScreen::make();
  h.show([&](Ui& ui) { show_export(screen, ui, h.db()); });
  h.frame(2);
  const ProbeItem* first = h.find("GSTR-1 B2B/B2C CSV");
  const ProbeItem* last = h.find("Expenses CSV");
  ASSERT_TRUE(first && last);
  EXPECT_GT(last->min.y, first->max.y);
  for (const char* b : {"GSTR-1 B2B/B2C CSV", "HSN summary (sales)", "HSN summary (purchase)", "Expenses CSV"}) {
    const ProbeItem* item = h.find(b);
    ASSERT_NE(item, nullptr);
    EXPECT_LE(item->max.x, 520.0f) << b;
    EXPECT_GE(item->max.x - item->min.x, 130.0f) << b;
  }
}

}  // namespace
}  // namespace qv::test
