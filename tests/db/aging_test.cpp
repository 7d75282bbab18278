/*
 * Tests the receivables and payables ageing reports and the customer and supplier balance lists,
 * each run against a fresh report-fixture database filled by the fixture's invoice, bill, note,
 * payment and allocate helpers. A document's row carries the days from its due date to today
 * (2026-01-15), a bucket chosen by those days, and what is still outstanding after allocations.
 * Draft and Cancelled documents never appear. The last ageing test checks on a generated book that
 * the bucket totals match the balance lists plus unallocated money.
 */
#include "db/aging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_generator.h"
#include "money_identity.h"
#include "report_fixture.h"

namespace qv {
namespace {

class AgingTest : public test::ReportTest {
 protected:
  // On failure this records a non-fatal expectation and returns an empty report, so the calling
  // test goes on and fails on its own checks.
  AgingReport receivables() {
    auto r = receivables_aging(db);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : AgingReport{};
  }
  // An invoice of `total` due `due`, with `allocated` set against it.
  int64_t open_invoice(const std::string& no, const std::string& due, double total, double allocated = 0) {
    const int64_t id = invoice({.no = no, .date = "2025-01-01", .grand = total, .party_name = "Cust", .due = due});
    if (allocated != 0) allocate(payment({.date = "2025-01-02", .amount = allocated}), "invoice", id, allocated);
    return id;
  }
};

TEST_F(AgingTest, DaysPastDuePickTheBucket) {
  struct Case {
    const char* due;  // today is 2026-01-15
    int64_t days;
    const char* bucket;
  };
  // Each boundary is paired with the day on either side: 0 and any negative day are Current, then
  // 1-30, 31-60, 61-90, and from 91 the 90+ bucket.
  const std::vector<Case> cases = {
      {"2026-01-15", 0, "Current"}, {"2026-01-25", -10, "Current"}, {"2026-01-14", 1, "1-30"},
      {"2025-12-16", 30, "1-30"},   {"2025-12-15", 31, "31-60"},    {"2025-11-16", 60, "31-60"},
      {"2025-11-15", 61, "61-90"},  {"2025-10-17", 90, "61-90"},    {"2025-10-16", 91, "90+"},
  };
  // Totals of 100 + i make every invoice's amount distinct, so each bucket's sum shows which
  // invoices landed in it, e.g. 1-30 holds I2 and I3 as 102 + 103.
  for (size_t i = 0; i < cases.size(); ++i) open_invoice("I" + std::to_string(i), cases[i].due, 100 + i);

  const AgingReport r = receivables();
  ASSERT_EQ(r.rows.size(), cases.size());
  for (const Case& c : cases) {
    const AgingRow* found = nullptr;
    for (const auto& row : r.rows) {
      // The due dates are all different, so the due date alone finds each case's row.
      if (ymd(row.due_date) == c.due) found = &row;
    }
    ASSERT_NE(found, nullptr) << c.due;
    EXPECT_EQ(found->days, c.days) << c.due;
    EXPECT_EQ(found->bucket, c.bucket) << c.due;
  }
  EXPECT_DOUBLE_EQ(r.bucket_current, 100 + 101);
  EXPECT_DOUBLE_EQ(r.bucket_1_30, 102 + 103);
  EXPECT_DOUBLE_EQ(r.bucket_31_60, 104 + 105);
  EXPECT_DOUBLE_EQ(r.bucket_61_90, 106 + 107);
  EXPECT_DOUBLE_EQ(r.bucket_90_plus, 108);
}

TEST_F(AgingTest, SettledWithinAPaisaOrOverpaidIsSkipped) {
  // Outstanding amounts are 0.01 for A, 0.02 for B, -0.5 for C and 0 for D; only B's 0.02 is above
  // the one-paisa cut, so it is the single row.
  open_invoice("A", "2026-01-01", 1000, 999.99);
  open_invoice("B", "2026-01-01", 1000, 999.98);
  open_invoice("C", "2026-01-01", 1000, 1000.5);
  open_invoice("D", "2026-01-01", 1000, 1000);
  const AgingReport r = receivables();
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].doc_no, "B");
  EXPECT_DOUBLE_EQ(r.rows[0].outstanding, 0.02);
  EXPECT_DOUBLE_EQ(r.rows[0].total, 1000);
  EXPECT_EQ(r.rows[0].party_name, "Cust");
  EXPECT_DOUBLE_EQ(r.bucket_1_30, 0.02);
}

TEST_F(AgingTest, OrderedByDueDateThenIdFromTheInvoiceDateWhenNoDueDate) {
  // Draft and Cancelled invoices are left out; "nodue" falls back to its invoice date 2025-12-05
  // and ties with "same", and "nodue" was inserted first, so its lower id puts it first.
  invoice({.no = "late", .date = "2025-12-01", .grand = 5, .due = "2026-01-10"});
  invoice({.no = "nodue", .date = "2025-12-05", .grand = 5, .due = ""});
  invoice({.no = "same", .date = "2025-11-01", .grand = 5, .due = "2025-12-05"});
  invoice({.no = "draft", .date = "2025-11-01", .grand = 5, .status = "Draft"});
  invoice({.no = "gone", .date = "2025-11-01", .grand = 5, .status = "Cancelled"});
  invoice({.no = "odd", .date = "2025-11-01", .grand = 5, .due = "someday"});
  const AgingReport r = receivables();
  std::vector<std::string> order;
  for (const auto& row : r.rows) order.push_back(row.doc_no);
  // Text order of the due dates: "2025-12-05" twice (by id), "2026-01-10", then "someday".
  EXPECT_EQ(order, (std::vector<std::string>{"nodue", "same", "late", "odd"}));
  // From 2025-12-05 to 2026-01-15 is 26 days left in December plus 15 in January, 41 in all.
  EXPECT_EQ(r.rows[0].days, 41);
  EXPECT_EQ(r.rows[3].days, 0);  // unparsable: due today
  EXPECT_EQ(r.rows[3].bucket, "Current");
}

TEST_F(AgingTest, PayablesAgeFromTheBillDateAndCountOnlyPurchaseAllocations) {
  const int64_t b1 = bill({.no = "B1", .date = "2025-12-01", .grand = 300, .party_name = "Steel"});
  // B2 is dated 2025-10-01, 106 days before today (30 + 30 + 31 + 15), so it is in 90+; none of
  // its 200 counts as paid.
  const int64_t b2 = bill({.no = "B2", .date = "2025-10-01", .grand = 200});
  bill({.no = "B3", .date = "2025-10-01", .grand = 50, .status = "Draft"});
  const int64_t p = payment({.kind = "Payment", .date = "2025-12-02", .amount = 100});
  allocate(p, "purchase", b1, 100);
  allocate(p, "invoice", b2, 200);  // names an invoice with the bill's id: not the bill's
  auto r = payables_aging(db);
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->rows.size(), 2u);
  // The older bill sorts first. B1 is 300 less its purchase allocation of 100, and 45 days old, so
  // it falls in 31-60.
  EXPECT_EQ(r->rows[0].doc_no, "B2");
  EXPECT_EQ(r->rows[0].days, 106);
  EXPECT_EQ(r->rows[0].bucket, "90+");
  EXPECT_DOUBLE_EQ(r->rows[0].outstanding, 200);
  EXPECT_EQ(r->rows[1].doc_no, "B1");
  EXPECT_EQ(r->rows[1].party_name, "Steel");
  EXPECT_DOUBLE_EQ(r->rows[1].outstanding, 200);
  EXPECT_EQ(r->rows[1].bucket, "31-60");
}

TEST_F(AgingTest, NoOpenDocumentsGiveAnEmptyReport) {
  const AgingReport r = receivables();
  EXPECT_TRUE(r.rows.empty());
  EXPECT_EQ(r.bucket_current + r.bucket_1_30 + r.bucket_31_60 + r.bucket_61_90 + r.bucket_90_plus, 0);
}

TEST_F(AgingTest, UnreadableAllocationsOrColumnFailTheReport) {
  open_invoice("A", "2026-01-01", 1000, 10);
  hide_table("payment_allocations");
  auto r = receivables_aging(db);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "no such table: payment_allocations");
  ASSERT_TRUE(db.exec_batch("ALTER TABLE payment_allocations_hidden RENAME TO payment_allocations"));
  // A blob in the name column must make the whole report fail rather than give a row.
  ASSERT_TRUE(db.execute("UPDATE invoices SET customer_name = x'00'"));
  EXPECT_FALSE(receivables_aging(db));
}

// A Finalized note is a row of its own side's ageing, by its date, signed as in the balances;
// on one date the document comes before the note.
TEST_F(AgingTest, FinalizedNotesAreRowsOfTheirSideSignedAsInTheBalances) {
  // CN-2's 0.004 is within a paisa and is skipped. CN-3 is Draft and CN-4 Cancelled, so neither is
  // a row.
  open_invoice("INV-1", "2026-01-10", 1000);
  note({.no = "DN-1", .date = "2026-01-10", .kind = "SalesDebit", .grand = 200, .party_name = "Cust"});
  note({.no = "CN-1", .date = "2026-01-01", .kind = "SalesCredit", .grand = 118, .party_name = "Cust"});
  note({.no = "CN-2", .date = "2025-12-01", .kind = "SalesCredit", .grand = 0.004, .party_name = "Cust"});
  note({.no = "CN-3", .date = "2026-01-02", .kind = "SalesCredit", .grand = 50, .status = "Draft"});
  note({.no = "CN-4", .date = "2026-01-02", .kind = "SalesCredit", .grand = 60, .status = "Cancelled"});
  note({.no = "PDN-1", .date = "2025-09-01", .kind = "PurchaseDebit", .grand = 236, .party_name = "Mills"});
  note({.no = "PCN-1", .date = "2026-01-20", .kind = "PurchaseCredit", .grand = 100, .party_name = "Mills"});
  bill({.no = "PUR-1", .date = "2026-01-20", .grand = 2360, .party_name = "Mills"});

  struct Row {
    const char* no;
    const char* party;
    const char* date;
    int64_t days;
    double due;
    const char* bucket;
  };
  // Nothing here is allocated, so each row's total and its outstanding must both equal the signed
  // amount.
  const auto check = [](const AgingReport& r, const std::vector<Row>& want) {
    ASSERT_EQ(r.rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].no);
      EXPECT_EQ(r.rows[i].doc_no, want[i].no);
      EXPECT_EQ(r.rows[i].party_name, want[i].party);
      EXPECT_EQ(ymd(r.rows[i].due_date), want[i].date);
      EXPECT_EQ(r.rows[i].days, want[i].days);
      EXPECT_DOUBLE_EQ(r.rows[i].total, want[i].due);
      EXPECT_DOUBLE_EQ(r.rows[i].outstanding, want[i].due);
      EXPECT_EQ(r.rows[i].bucket, want[i].bucket);
    }
  };
  const AgingReport sales = receivables();
  check(sales, {{"CN-1", "Cust", "2026-01-01", 14, -118, "1-30"},
                {"INV-1", "Cust", "2026-01-10", 5, 1000, "1-30"},
                {"DN-1", "Cust", "2026-01-10", 5, 200, "1-30"}});
  // The 1-30 bucket is -118 + 1000 + 200 = 1082: the sales credit note counts against the
  // customer.
  EXPECT_DOUBLE_EQ(sales.bucket_1_30, 1082);

  auto purchases = payables_aging(db);
  ASSERT_TRUE(purchases) << purchases.error();
  // PDN-1 is 136 days old (29 + 31 + 30 + 31 + 15). The purchase debit and credit notes are
  // negative, so Current is 2360 - 100 = 2260.
  check(*purchases, {{"PDN-1", "Mills", "2025-09-01", 136, -236, "90+"},
                     {"PUR-1", "Mills", "2026-01-20", -5, 2360, "Current"},
                     {"PCN-1", "Mills", "2026-01-20", -5, -100, "Current"}});
  EXPECT_DOUBLE_EQ(purchases->bucket_90_plus, -236);
  EXPECT_DOUBLE_EQ(purchases->bucket_current, 2260);
}

// On a small generated book, for each side: what the ageing holds open is what the balances
// say is owed, plus the part of every receipt or payment not set against a document.
TEST_F(AgingTest, BucketsAddUpToTheBalancesPlusUnallocatedMoneyInAGeneratedBook) {
  ASSERT_TRUE(bench::generate_book(db, bench::small_test_book_size()));
  for (const bool is_customer : {true, false}) {
    SCOPED_TRACE(is_customer ? "receivables" : "payables");
    auto report = is_customer ? receivables_aging(db) : payables_aging(db);
    ASSERT_TRUE(report) << report.error();
    const double buckets = report->bucket_current + report->bucket_1_30 + report->bucket_31_60 +
                           report->bucket_61_90 + report->bucket_90_plus;
    auto list = is_customer ? customer_balances(db) : supplier_balances(db);
    ASSERT_TRUE(list) << list.error();
    double balances = 0;
    for (const PartyBalance& b : *list) balances += b.balance;
    // For each receipt or payment of the side, this is its amount less what is allocated from it.
    // The inner COALESCE makes an unallocated payment count in full, and the outer one gives 0
    // when there are no payments.
    auto unallocated = db.query_real(
        "SELECT COALESCE(SUM(p.amount - COALESCE((SELECT SUM(a.amount) FROM payment_allocations a "
        "WHERE a.payment_id = p.id), 0)), 0) FROM payments p WHERE p.kind = ?1",
        is_customer ? "Receipt" : "Payment");
    ASSERT_TRUE(unallocated) << unallocated.error();
    ASSERT_GT(report->rows.size(), 0u);
    // 0.005 allows half a paisa of rounding over all the summed amounts.
    EXPECT_NEAR(buckets, balances + *unallocated, 0.005);
    // And so for each party, whose ledger closes at its balance.
    test::expect_money_identity(db, is_customer);
  }
}

class BalancesTest : public test::ReportTest {
 protected:
  // Gives the names in report order, or an empty list after a recorded failure, so the order check
  // can run either way.
  std::vector<std::string> names(const Result<std::vector<PartyBalance>>& list) {
    EXPECT_TRUE(list) << list.error();
    std::vector<std::string> out;
    if (list) {
      for (const auto& b : *list) out.push_back(b.name);
    }
    return out;
  }
};

TEST_F(BalancesTest, PartiesWithActivityByBalanceThenName) {
  // "Idle" has no documents or payments, so it is not listed. The listing puts higher balances
  // first and breaks ties by name: Alpha and beta at 100, paid up at 0, Advance at -200.
  customer("Idle");
  const int64_t paid = customer("paid up");
  const int64_t adv = customer("Advance");
  const int64_t b = customer("beta");
  const int64_t a = customer("Alpha");
  invoice({.no = "P", .date = "2025-01-01", .grand = 500, .party = paid});
  payment({.date = "2025-01-02", .amount = 500, .party = paid});
  payment({.date = "2025-01-02", .amount = 200, .party = adv});
  invoice({.no = "B", .date = "2025-01-01", .grand = 100, .party = b});
  invoice({.no = "A", .date = "2025-01-01", .grand = 100, .party = a});
  // The Draft invoice does not count toward billed, and the Payment-kind entry does not count as
  // settled for a customer, so Alpha is billed 100 with 0 settled.
  invoice({.no = "Adraft", .date = "2025-01-01", .grand = 900, .status = "Draft", .party = a});
  payment({.kind = "Payment", .date = "2025-01-02", .amount = 60, .party = a});  // not a receipt

  auto list = customer_balances(db);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Alpha", "beta", "paid up", "Advance"}));
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[0].kind, "Customer");
  EXPECT_EQ((*list)[0].party_id, a);
  EXPECT_EQ((*list)[0].billed, 100);
  EXPECT_EQ((*list)[0].settled, 0);
  EXPECT_EQ((*list)[2].balance, 0);
  EXPECT_EQ((*list)[3].balance, -200);
  EXPECT_EQ((*list)[3].settled, 200);
}

TEST_F(BalancesTest, SuppliersCountFinalizedBillsAndPayments) {
  const int64_t s = supplier("Steel");
  supplier("Nobody");
  // The cancelled bill, the receipt and the inactive "Nobody" are all left out, so only Steel is
  // listed.
  bill({.no = "B1", .date = "2025-01-01", .grand = 300.456, .party = s});
  bill({.no = "B2", .date = "2025-01-01", .grand = 50, .status = "Cancelled", .party = s});
  payment({.kind = "Payment", .date = "2025-01-02", .amount = 100, .party = s});
  payment({.date = "2025-01-02", .amount = 7, .party = s});  // a receipt: not the supplier's
  auto list = supplier_balances(db);
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].kind, "Supplier");
  EXPECT_DOUBLE_EQ((*list)[0].billed, 300.456);
  EXPECT_EQ((*list)[0].settled, 100);
  // 300.456 - 100 is 200.456, and the balance is shown rounded to two places as 200.46.
  EXPECT_DOUBLE_EQ((*list)[0].balance, 200.46);
}

}  // namespace
}  // namespace qv
