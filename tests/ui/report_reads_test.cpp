// The report screens over the application's report reader: a read never holds the frame. A
// first visit says what it reads until the figures come, "Refresh" keeps the figures shown
// until the new ones come, and a click on a party says so until its ledger comes. The reader is
// held at a gate, so the test sees each state for certain on any machine.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/invoice_list.h"
#include "db/paged_list.h"
#include "db/report_reader.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/cash_book/cash_book.h"
#include "ui/dashboard/dashboard.h"
#include "ui/harness.h"
#include "ui/kit/colors.h"
#include "ui/outstanding/outstanding.h"
#include "ui/reports/reports.h"
#include "ui/statement_trace.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// Where the reader's thread waits before each read until the test lets it through.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait_for(lock, 20s, [&] { return open_; });
  }
  void let_through() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  [[nodiscard]] bool reached(int reads) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return arrived_ >= reads; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int arrived_ = 0;
};

struct Screens {
  DashboardScreen dashboard;
  CashBookScreen cash_book;
  OutstandingScreen outstanding;
  ReportsScreen reports;
};

// A Finalized invoice of Asha's dated in the month, with 9 % CGST and SGST.
void invoice(Db& db, const std::string& no, double total) {
  auto r = db.execute(
      "INSERT INTO invoices (invoice_no, invoice_date, customer_id, customer_name, status, grand_total, cgst_total, "
      "sgst_total, taxable_total) VALUES (?1, '2026-01-10', 1, 'Asha', 'Finalized', ?2, ?3, ?3, ?4)",
      no, total, total * 0.09, total * 0.82);
  ASSERT_TRUE(r) << r.error();
}
void receipt(Db& db, const std::string&, double amount) {
  auto r = db.execute(
      "INSERT INTO payments (kind, entry_date, party_id, party_name, amount, mode) "
      "VALUES ('Receipt', '2026-01-10', 1, 'Asha', ?1, 'Cash')",
      amount);
  ASSERT_TRUE(r) << r.error();
}

struct ReportScreenCase {
  const char* name;
  const char* reading;  // what a first visit says while it reads
  void (*write)(Db&, const std::string& no, double amount);
  const char* first;   // a figure of the book with the first document
  const char* second;  // the same figure once the second is written
  void (*make)(Screens&, Db&, ReportReader*);
  void (*draw)(Screens&, Ui&, Db&);
};

const ReportScreenCase kCases[] = {
    {"party ledger", kReadingBalances, &invoice, "₹1000.00", "₹1500.00",
     [](Screens& s, Db& db, ReportReader* r) { s.outstanding = OutstandingScreen(db, r); },
     [](Screens& s, Ui& ui, Db& db) { show_outstanding(s.outstanding, ui, db); }},
    {"cash book", kReadingCashBook, &receipt, "₹1000.00", "₹1500.00",
     [](Screens& s, Db& db, ReportReader* r) { s.cash_book = CashBookScreen(db, r); },
     [](Screens& s, Ui& ui, Db& db) { show_cash_book(s.cash_book, ui, db); }},
    // The dashboard's month tax, one of its figures.
    {"dashboard", kReadingFigures, &invoice, "₹180.00", "₹270.00",
     [](Screens& s, Db& db, ReportReader* r) {
       s.dashboard.reader = r;
       s.dashboard.wait_for_date_order = false;
       reload_dashboard(s.dashboard, db);
     },
     [](Screens& s, Ui& ui, Db& db) { (void)show_dashboard(s.dashboard, ui, db); }},
    {"reports", kReadingSummary, &invoice, "₹1000.00", "₹1500.00",
     [](Screens& s, Db& db, ReportReader* r) { s.reports = ReportsScreen::make(db, r); },
     [](Screens& s, Ui& ui, Db& db) { show_reports(s.reports, ui, db); }},
};

// Where each control stands (what a user clicks or types into): its id path and its corner.
std::vector<std::string> control_places(const test::Harness& h) {
  std::vector<std::string> places;
  for (const ProbeItem& item : h.items())
    if (item.interactive)
      places.push_back(item.id_path + " at " + std::to_string(item.min.x) + ", " + std::to_string(item.min.y));
  return places;
}

// The wait's line stands in the title's row, after the title, in the weak colour.
void expect_beside_the_title(const test::Harness& h, const char* reading) {
  const ProbeItem* title = nullptr;
  for (const ProbeItem& item : h.items())
    if (item.kind == "heading" && title == nullptr) title = &item;
  const ProbeItem* line = h.find(reading);
  ASSERT_TRUE(title != nullptr && line != nullptr);
  EXPECT_GT(line->min.x, title->max.x);
  EXPECT_NEAR((line->min.y + line->max.y) / 2, (title->min.y + title->max.y) / 2, 1.0);
  EXPECT_EQ(line->text_color, palette(h.dark()).weak_text);
}

class ReportReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_fixed_now(LocalDateTime{*parse_ymd("2026-01-15"), 10, 0, 0});
    ASSERT_TRUE(h.db().execute("INSERT INTO customers (id, name) VALUES (1, 'Asha')"));
    reader.before_read = [this] { gate.wait(); };
    auto path = database_path();
    ASSERT_TRUE(path) << path.error();
    ASSERT_TRUE(reader.open(path->string()));
  }
  void TearDown() override {
    gate.let_through();
    set_fixed_now(std::nullopt);
  }

  test::Harness h{test::HarnessOptions{.wait_for_reads = false}};
  Gate gate;
  ReportReader reader;
  Screens screens;
};

TEST_F(ReportReadsTest, AFirstVisitSaysWhatItReadsAndARefreshKeepsTheFiguresUntilTheNewOnesCome) {
  for (const ReportScreenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(h.db().exec_batch("DELETE FROM invoices; DELETE FROM payments;"));
    gate.close();
    c.write(h.db(), std::string("A-") + c.name, 1000);
    c.make(screens, h.db(), &reader);
    h.show([&](Ui& ui) { c.draw(screens, ui, h.db()); });
    h.frame(2);
    EXPECT_TRUE(h.shows(c.reading));
    EXPECT_FALSE(h.shows(c.first));
    gate.let_through();
    EXPECT_TRUE(h.frames_until([&] { return h.shows(c.first); }));
    EXPECT_FALSE(h.shows(c.reading));

    // The older figures stay, marked as such beside the title, and no control moves for it.
    gate.close();
    c.write(h.db(), std::string("B-") + c.name, 500);
    h.settle();
    const auto places = control_places(h);
    ASSERT_TRUE(h.click("Refresh"));
    h.frame(2);
    EXPECT_TRUE(h.shows(c.first));
    EXPECT_FALSE(h.shows(c.second));
    EXPECT_TRUE(h.shows(c.reading));
    expect_beside_the_title(h, c.reading);
    EXPECT_EQ(control_places(h), places);
    gate.let_through();
    EXPECT_TRUE(h.frames_until([&] { return h.shows(c.second); }));
    EXPECT_FALSE(h.shows(c.reading));
    ASSERT_TRUE(reader.wait_idle(20s));
  }
}

TEST_F(ReportReadsTest, AClickOnAPartySaysTheLedgerIsBeingReadUntilItComes) {
  invoice(h.db(), "INV-1", 1000);
  gate.let_through();
  screens.outstanding = OutstandingScreen(h.db(), &reader);
  h.show([&](Ui& ui) { show_outstanding(screens.outstanding, ui, h.db()); });
  ASSERT_TRUE(h.frames_until([&] { return h.shows("Asha"); }));
  ASSERT_TRUE(reader.wait_idle(20s));
  gate.close();
  ASSERT_TRUE(h.click("Asha"));
  h.frame(2);
  EXPECT_TRUE(h.shows(kReadingLedger));
  EXPECT_FALSE(h.shows_containing("Closing receivable"));
  gate.let_through();
  EXPECT_TRUE(h.frames_until([&] { return h.shows("Closing receivable: ₹1000.00"); }));
  EXPECT_FALSE(h.shows(kReadingLedger));
  ASSERT_TRUE(reader.wait_idle(20s));

  // The same party's ledger read again stands beside its older rows, and the title says so.
  gate.close();
  invoice(h.db(), "INV-2", 500);
  ASSERT_TRUE(h.click("Asha"));
  h.frame(2);
  EXPECT_TRUE(h.shows("Closing receivable: ₹1000.00"));
  expect_beside_the_title(h, kReadingLedger);
  gate.let_through();
  EXPECT_TRUE(h.frames_until([&] { return h.shows("Closing receivable: ₹1500.00"); }));
  EXPECT_FALSE(h.shows(kReadingLedger));
}

// The Dashboard's "Refresh" counts no table on the program's connection: its invoice list keeps
// the rows shown until the figures come, then takes their count of invoices.
TEST_F(ReportReadsTest, TheDashboardsRefreshCountsNoTableOnTheProgramsConnection) {
  invoice(h.db(), "INV-1", 1000);
  gate.let_through();
  screens.dashboard.reader = &reader;
  screens.dashboard.wait_for_date_order = false;
  reload_dashboard(screens.dashboard, h.db());
  h.show([&](Ui& ui) { (void)show_dashboard(screens.dashboard, ui, h.db()); });
  ASSERT_TRUE(h.frames_until([&] { return h.shows("₹180.00") && h.shows("Total invoices: 1"); }));
  ASSERT_TRUE(reader.wait_idle(20s));

  gate.close();
  invoice(h.db(), "INV-2", 500);
  test::StatementTrace trace(h.db());
  ASSERT_TRUE(h.click("Refresh"));
  h.frame(2);
  EXPECT_TRUE(h.shows("Total invoices: 1"));
  gate.let_through();
  EXPECT_TRUE(h.frames_until([&] { return h.shows("₹270.00"); }));
  EXPECT_TRUE(h.shows("Total invoices: 2"));
  EXPECT_FALSE(trace.statements().empty());  // the list's first page
  EXPECT_EQ(trace.holding("COUNT("), std::vector<std::string>{});
}

// A Dashboard made afresh (at start, on its first visit after a restore) says it reads its
// figures and shows no list until they come; the list then opens with their count of invoices,
// so no frame counts a table on the program's connection. A book without its date order yet
// shows that wait until the index is there, whether it comes before or after the figures; a
// book changed before it came has its figures, and so the list's count, read again.
TEST_F(ReportReadsTest, TheDashboardsFirstReadCountsNoTableOnTheProgramsConnection) {
  enum class DateOrder { Ready, BuiltAfterTheFigures, BuiltBeforeTheFigures };
  struct Case {
    const char* name;
    DateOrder order;
    bool written_meanwhile;  // an invoice saved after the figures came, before the date order
  };
  const Case cases[] = {
      {"date order ready", DateOrder::Ready, false},
      {"date order built after the figures came", DateOrder::BuiltAfterTheFigures, false},
      {"date order built before the figures came", DateOrder::BuiltBeforeTheFigures, false},
      {"an invoice saved before the date order came", DateOrder::BuiltAfterTheFigures, true},
  };
  reader.book_changes = [this] { return sqlite3_total_changes64(h.db().raw()); };
  const PagedListSpec& dated = dated_invoice_list_spec();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(h.db().exec_batch("DELETE FROM invoices; " + order_index_statement(dated)));
    invoice(h.db(), "INV-1", 1000);
    invoice(h.db(), "INV-2", 500);
    const bool waits = c.order != DateOrder::Ready;
    if (waits) {
      ASSERT_TRUE(h.db().exec_batch("DROP INDEX " + dated.order_index));
    }
    // As the shell does once the build of the date order has ended.
    auto date_order_built = [&] {
      ASSERT_TRUE(h.db().exec_batch(order_index_statement(dated)));
      screens.dashboard.wait_for_date_order = false;
      reload_dashboard_list(screens.dashboard, h.db());
    };

    gate.close();
    test::StatementTrace trace(h.db());
    screens.dashboard = DashboardScreen{};
    screens.dashboard.reader = &reader;
    screens.dashboard.wait_for_date_order = waits;
    reload_dashboard(screens.dashboard, h.db());
    h.show([&](Ui& ui) { (void)show_dashboard(screens.dashboard, ui, h.db()); });
    h.frame(2);
    EXPECT_TRUE(h.shows(kReadingFigures));
    EXPECT_FALSE(h.shows_containing("Total invoices"));
    EXPECT_FALSE(h.shows("No invoices yet. Create your first invoice to get started."));
    if (c.order == DateOrder::BuiltBeforeTheFigures) date_order_built();
    gate.let_through();
    if (c.order == DateOrder::BuiltAfterTheFigures) {
      EXPECT_TRUE(h.frames_until([&] { return h.shows("Putting the invoices in date order\u2026"); }));
      EXPECT_TRUE(h.shows("Total invoices: 2"));
      if (c.written_meanwhile) invoice(h.db(), "INV-3", 250);
      date_order_built();
    }
    const std::string total = c.written_meanwhile ? "Total invoices: 3" : "Total invoices: 2";
    EXPECT_TRUE(h.frames_until([&] { return h.shows(total) && !h.shows(kReadingFigures); }));
    // Newest first, every row there (below this display's fold).
    std::vector<std::string> rows = {"INV-2", "INV-1"};
    if (c.written_meanwhile) rows.insert(rows.begin(), "INV-3");
    ASSERT_EQ(screens.dashboard.invoices.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto row = screens.dashboard.invoices.row(h.db(), i);
      ASSERT_TRUE(row) << row.error();
      EXPECT_EQ((*row)->invoice_no, rows[i]);
    }
    EXPECT_TRUE(screens.dashboard.message.empty()) << screens.dashboard.message;
    EXPECT_EQ(trace.holding("COUNT("), std::vector<std::string>{});
    ASSERT_TRUE(reader.wait_idle(20s));
  }
}

}  // namespace
}  // namespace qv
