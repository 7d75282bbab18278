// The Party ledger screen over a real book: balances, a party's ledger with its same-day order,
// the ageing buckets, and failures that must never read as an all-clear.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/outstanding/outstanding.h"

namespace qv {
namespace {

// Shown when the ageing report finds nothing open. Several tests check that a failed read never
// shows it.
constexpr const char* kAllClear = "No open balances — all finalized documents are fully allocated.";

class OutstandingScreenTest : public ::testing::Test {
 protected:
  // Ageing days are counted back from this fixed date, 2026-01-15.
  void SetUp() override { set_fixed_now(LocalDateTime{*parse_ymd("2026-01-15"), 10, 0, 0}); }
  void TearDown() override { set_fixed_now(std::nullopt); }

  // An ASSERT inside a void helper returns only from the helper. The test goes on, with the
  // failure already recorded.
  void sql(const std::string& statement) {
    auto r = h.db().execute(statement);
    ASSERT_TRUE(r) << r.error();
  }
  // Rows are inserted directly in SQL, without the app's save functions, and the name is spliced
  // into the statement text. These helpers fill only the columns the ledger and ageing read.
  Id customer(const std::string& name) {
    sql("INSERT INTO customers (name) VALUES ('" + name + "')");
    return h.db().last_insert_rowid();
  }
  Id supplier(const std::string& name) {
    sql("INSERT INTO suppliers (name) VALUES ('" + name + "')");
    return h.db().last_insert_rowid();
  }
  // std::to_string(1000.0) gives "1000.000000", which SQLite stores as a real. The due date
  // defaults to an empty string.
  void invoice(const std::string& no, const std::string& date, Id party, double total, const std::string& due = "") {
    sql("INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, status, grand_total) "
        "VALUES ('" + no + "', '" + date + "', '" + due + "', " + std::to_string(party) + ", 'C', 'Finalized', " +
        std::to_string(total) + ")");
  }
  void bill(const std::string& no, const std::string& date, Id party, double total) {
    sql("INSERT INTO purchase_bills (bill_no, bill_date, supplier_id, supplier_name, status, grand_total) VALUES ('" +
        no + "', '" + date + "', " + std::to_string(party) + ", 'S', 'Finalized', " + std::to_string(total) + ")");
  }
  // kind is "Receipt" for money from a customer and "Payment" for money to a supplier, as the
  // tests below pass it.
  void money(const char* kind, const std::string& date, Id party, double amount) {
    sql(std::string("INSERT INTO payments (kind, entry_date, party_id, party_name, amount) VALUES ('") + kind +
        "', '" + date + "', " + std::to_string(party) + ", 'P', " + std::to_string(amount) + ")");
  }
  // Notes default to Finalized. A Draft note is passed in only to show that it stays out of the
  // ledger and the balances.
  void note(const std::string& no, const char* kind, const std::string& date, Id party, double total,
            const char* status = "Finalized") {
    sql(std::string("INSERT INTO credit_debit_notes (note_no, note_date, kind, party_id, status, grand_total) "
                    "VALUES ('") + no + "', '" + date + "', '" + kind + "', " + std::to_string(party) + ", '" + status +
        "', " + std::to_string(total) + ")");
  }
  void start() {
    screen = OutstandingScreen(h.db());
    h.show([&](Ui& ui) { show_outstanding(screen, ui, h.db()); });
    h.frame(2);  // scroll areas take their height from the frame before
  }
  // Balances are formatted to two decimals, so the comparisons do not depend on floating-point
  // noise, e.g. -400 becomes "-400.00".
  std::vector<std::pair<std::string, std::string>> ledger_types_and_balances() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const LedgerRow& r : screen.ledger) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", r.balance);
      out.emplace_back(r.type, buf);
    }
    return out;
  }

  test::Harness h;
  OutstandingScreen screen;
};

TEST_F(OutstandingScreenTest, ANewBookShowsEmptyListsAndTheAllClear) {
  start();
  EXPECT_TRUE(h.shows("No outstanding parties yet."));
  EXPECT_TRUE(h.shows("Select a party to view ledger."));
  ASSERT_TRUE(h.click("Aging (receivable)"));
  // Six cards show zero: the five age buckets plus Total open.
  EXPECT_EQ(h.find_all("₹0.00").size(), 6u);
  EXPECT_TRUE(h.shows(kAllClear));
}

TEST_F(OutstandingScreenTest, LedgersListSameDayRowsInOrderWithTheirRunningBalance) {
  const Id c = customer("Acme");
  invoice("INV-1", "2026-01-10", c, 1000);
  money("Receipt", "2026-01-10", c, 400);
  const Id s = supplier("Mills");
  bill("PUR-1", "2026-01-05", s, 500);
  money("Payment", "2026-01-06", s, 500);
  start();
  ASSERT_TRUE(h.click("Acme"));
  EXPECT_TRUE(h.shows("Ledger · Acme"));
  // The receipt shares the invoice's date yet comes first, so the running balance goes from
  // -400.00 to 1000 − 400 = 600.00.
  EXPECT_EQ(ledger_types_and_balances(),
            (std::vector<std::pair<std::string, std::string>>{{"Receipt", "-400.00"}, {"Sales", "600.00"}}));
  EXPECT_TRUE(h.shows("Closing receivable: ₹600.00"));

  ASSERT_TRUE(h.click("Suppliers"));
  // The ledger follows the selection, not the tab.
  EXPECT_TRUE(h.shows("Closing receivable: ₹600.00"));
  ASSERT_TRUE(h.click("Mills"));
  EXPECT_EQ(ledger_types_and_balances(),
            (std::vector<std::pair<std::string, std::string>>{{"Purchase", "500.00"}, {"Payment", "0.00"}}));
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_TRUE(h.shows("Closing payable: ₹0.00"));
}

// The customer billed 1,180.00 who paid 500.00 and was given a credit note of 118.00 owes
// 562.00 in the list and in the ledger; the note is a row of the ageing of its own.
TEST_F(OutstandingScreenTest, NotesShowInTheLedgerAndCountInBalanceAndClosing) {
  // The customer owes 1180 − 500 − 118 = 562. CN-2 is a Draft, so its 50 counts nowhere. The
  // supplier's payable is 2360 − 236 = 2124.
  const Id c = customer("Acme");
  invoice("INV-1", "2026-01-02", c, 1180, "2026-01-02");
  money("Receipt", "2026-01-03", c, 500);
  note("CN-1", "SalesCredit", "2026-01-04", c, 118);
  note("CN-2", "SalesCredit", "2026-01-04", c, 50, "Draft");
  const Id s = supplier("Mills");
  bill("PUR-1", "2026-01-05", s, 2360);
  note("DN-1", "PurchaseDebit", "2026-01-06", s, 236);
  start();
  EXPECT_TRUE(h.shows("Receivables = sales + sales debit notes − sales credit notes − receipts. Payables = "
                      "purchases − purchase debit and credit notes − payments. Aging holds open invoices and bills "
                      "after payment allocation and each finalized note by its date. Money received or paid but "
                      "not yet set against a document counts in the balances only."));
  EXPECT_FALSE(h.find_all("₹562.00").empty());  // the Balance column
  ASSERT_TRUE(h.click("Acme"));
  EXPECT_TRUE(h.shows("Sales Credit Note"));
  EXPECT_TRUE(h.shows("CN-1"));
  EXPECT_FALSE(h.shows("CN-2"));
  EXPECT_TRUE(h.shows("Closing receivable: ₹562.00"));
  // The running balance steps from 1180.00 to 680.00 after the receipt and to 562.00 after the
  // credit note.
  EXPECT_EQ(ledger_types_and_balances(),
            (std::vector<std::pair<std::string, std::string>>{
                {"Sales", "1180.00"}, {"Receipt", "680.00"}, {"Sales Credit Note", "562.00"}}));
  // The six columns, a note's kind among them, fit the window: Credit and Balance are not cut.
  h.settle();
  for (const char* head : {"Credit", "Balance"}) {
    const ProbeItem* in_ledger = nullptr;
    // The header's id path must contain "ledger_lines", so the column inside the ledger table is
    // tested and not a same-named heading elsewhere.
    for (const ProbeItem* item : h.find_all(head))
      if (item->id_path.find("ledger_lines") != std::string::npos) in_ledger = item;
    ASSERT_NE(in_ledger, nullptr) << head;
    // A clip edge at or past the item's right edge means the heading is drawn whole.
    EXPECT_GE(in_ledger->clip_max.x, in_ledger->max.x) << head;
  }

  ASSERT_TRUE(h.click("Suppliers"));
  ASSERT_TRUE(h.click("Mills"));
  EXPECT_TRUE(h.shows("Purchase Debit Note"));
  EXPECT_TRUE(h.shows("Closing payable: ₹2124.00"));

  // The finalized note is a row of the ageing by its own date, signed as in the balance, so
  // the open total agrees with what the party owes (the receipt is not allocated).
  ASSERT_TRUE(h.click("Aging (receivable)"));
  // The receipt is not allocated to the invoice, so the invoice stays open at 1180 and the note
  // adds -118. The total open is therefore 1180 − 118 = 1062.
  ASSERT_EQ(screen.receivables.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(screen.receivables.rows[0].outstanding, 1180);
  EXPECT_EQ(screen.receivables.rows[1].doc_no, "CN-1");
  EXPECT_DOUBLE_EQ(screen.receivables.rows[1].outstanding, -118);
  EXPECT_TRUE(h.shows("₹1062.00"));  // Total open: 562.00 owed + 500.00 received unallocated
  ASSERT_TRUE(h.click("Aging (payable)"));
  ASSERT_EQ(screen.payables.rows.size(), 2u);
  EXPECT_EQ(screen.payables.rows[1].doc_no, "DN-1");
  EXPECT_TRUE(h.shows("₹2124.00"));
}

TEST_F(OutstandingScreenTest, AgeingPutsEachInvoiceInItsBucket) {
  const Id c = customer("Acme");
  struct Case {
    int days;
    const char* bucket;
  } cases[] = {{0, "Current"}, {30, "1-30"}, {31, "31-60"}, {61, "61-90"}, {91, "90+"}};
  int n = 0;
  for (const Case& k : cases) {
    const std::string due = ymd(add_days(*parse_ymd("2026-01-15"), -k.days));
    ++n;
    // The nth invoice totals 100 × n, so the five amounts are 100 to 500 and the total open is
    // 1500.
    invoice("INV-" + std::to_string(n), due, c, 100.0 * n, due);
  }
  start();
  ASSERT_TRUE(h.click("Aging (receivable)"));
  ASSERT_EQ(screen.receivables.rows.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].days);
    const AgingRow* row = nullptr;
    // Rows are matched by their day count, not their position, so the order of the report does not
    // matter.
    for (const AgingRow& r : screen.receivables.rows)
      if (r.days == cases[i].days) row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bucket, cases[i].bucket);
    EXPECT_TRUE(h.shows(std::to_string(cases[i].days)));
  }
  for (const char* shown : {"₹100.00", "₹200.00", "₹300.00", "₹400.00", "₹500.00", "₹1500.00"})
    EXPECT_FALSE(h.find_all(shown).empty()) << shown;
  EXPECT_FALSE(h.shows(kAllClear));
}

// The six bucket cards stand in a row that wraps: at the smallest window, with amounts in
// crores, none runs past the page's right edge.
TEST(OutstandingAgeingCards, WrapInsteadOfRunningPastTheEdge) {
  set_fixed_now(LocalDateTime{*parse_ymd("2026-01-15"), 10, 0, 0});
  test::HarnessOptions o;
  o.display = test::kSmallestWindow;
  test::Harness h(o);
  ASSERT_TRUE(h.db().execute("INSERT INTO customers (id, name) VALUES (1, 'Acme')"));
  int n = 0;
  // Counted back from 2026-01-15, these due dates fall 5 days ahead and 14, 45, 75 and 136 days
  // past, one invoice per bucket.
  for (const char* due : {"2026-01-20", "2026-01-01", "2025-12-01", "2025-11-01", "2025-09-01"}) {
    ++n;
    ASSERT_TRUE(h.db().execute("INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, "
                               "status, grand_total) VALUES ('INV-" + std::to_string(n) + "', '" + due + "', '" +
                               due + "', 1, 'Acme', 'Finalized', 123456789.50)"));
  }
  OutstandingScreen screen(h.db());
  h.show([&](Ui& ui) { show_outstanding(screen, ui, h.db()); });
  ASSERT_TRUE(h.click("Aging (receivable)"));
  const float right = h.page_area().Max.x;
  for (const char* card : {"Current (not due)", "1–30 days", "31–60 days", "61–90 days", "90+ days", "Total open"}) {
    const auto shown = h.find_all(card);
    ASSERT_FALSE(shown.empty()) << card;
    EXPECT_LE(shown.front()->max.x, right) << card;
  }
  // Each bucket holds one invoice of 123456789.50, and the total is 5 × 123456789.50 =
  // 617283947.50.
  for (const char* amount : {"₹123456789.50", "₹617283947.50"}) {
    for (const ProbeItem* i : h.find_all(amount)) EXPECT_LE(i->max.x, right) << amount;
  }
  set_fixed_now(std::nullopt);
}

// A chosen party's ledger shows its six columns whole without a sideways scroll, beside the
// balances where the page holds both and below them where it does not: at the program's own
// window size a long party name must not push the ledger's Balance column out of sight.
TEST(OutstandingLedgerPane, ShowsEveryColumnWholeAtEachWindowSize) {
  set_fixed_now(LocalDateTime{*parse_ymd("2026-01-15"), 10, 0, 0});
  // Each size gets its own harness and database, so the rows are inserted again on every pass.
  for (const ImVec2 display : {test::kDefaultWindow, ImVec2{1366, 768}, test::kSmallestWindow, ImVec2{1600, 900}}) {
    SCOPED_TRACE(std::to_string(int(display.x)) + " x " + std::to_string(int(display.y)));
    test::HarnessOptions o;
    o.display = display;
    test::Harness h(o);
    ASSERT_TRUE(h.db().execute("INSERT INTO customers (id, name) VALUES (1, 'Acme Traders Private Limited')"));
    ASSERT_TRUE(h.db().execute("INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, "
                               "status, grand_total) VALUES ('INV-0001', '2026-01-02', '2026-01-02', 1, "
                               "'Acme Traders Private Limited', 'Finalized', 2213871.00)"));
    ASSERT_TRUE(h.db().execute("INSERT INTO payments (kind, entry_date, party_id, party_name, amount, mode) "
                               "VALUES ('Receipt', '2026-01-05', 1, 'Acme Traders Private Limited', 1000000, 'Bank')"));
    OutstandingScreen screen(h.db());
    h.show([&](Ui& ui) { show_outstanding(screen, ui, h.db()); });
    ASSERT_TRUE(h.click("Acme Traders Private Limited"));
    h.frame(3);
    // The closing figure is 2213871 − 1000000 = 1213871.
    ASSERT_TRUE(h.shows("Closing receivable: ₹1213871.00"));
    for (const char* whole : {"Debit", "Credit", "₹2213871.00", "₹1000000.00", "₹1213871.00"}) {
      const auto shown = h.find_all(whole);
      ASSERT_FALSE(shown.empty()) << whole;
      for (const ProbeItem* i : shown) {
        // The half-pixel allowance absorbs rounding between an item's rectangle and its clip
        // rectangle.
        EXPECT_GE(i->clip_max.x + 0.5f, i->max.x) << whole << " is cut on its right";
        EXPECT_LE(i->clip_min.x - 0.5f, i->min.x) << whole << " is cut on its left";
      }
    }
  }
  set_fixed_now(std::nullopt);
}

TEST_F(OutstandingScreenTest, AFailingReportShowsItsErrorNotTheAllClear) {
  start();
  // Renaming the table makes every read of invoices fail until it is renamed back.
  sql("ALTER TABLE invoices RENAME TO invoices_away");
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_FALSE(screen.error.empty());
  EXPECT_TRUE(h.shows(screen.error));
  ASSERT_TRUE(h.click("Aging (receivable)"));
  EXPECT_FALSE(h.shows(kAllClear));
  // The payables report read fine and says so.
  ASSERT_TRUE(h.click("Aging (payable)"));
  // Payables do not read the invoices table, so their report still succeeds and may show the
  // all-clear.
  EXPECT_TRUE(h.shows(kAllClear));
  sql("ALTER TABLE invoices_away RENAME TO invoices");
  // Refresh reloads the reports, and the error clears once invoices can be read again.
  ASSERT_TRUE(h.click("Refresh"));
  EXPECT_TRUE(screen.error.empty());
  ASSERT_TRUE(h.click("Aging (receivable)"));
  EXPECT_TRUE(h.shows(kAllClear));
}

}  // namespace
}  // namespace qv
