/*
 * Tests the lists of documents a payment can be set against. `open_invoices_for_customer` and
 * `open_bills_for_supplier` give a party's finalized documents, each with the amount other
 * payments allocated and what is still outstanding. `invoices_allocated_by` and
 * `bills_allocated_by` give everything one payment allocated to, whatever its state. The fixture
 * inserts rows directly: the n-th invoice gets number INV-n (and bills PUR-n), and `allocate` adds
 * one payment holding one allocation. `open_for` renders each row as text for comparison.
 */
#include "db/open_documents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "store_checks.h"

namespace qv {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

class OpenDocumentsTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Two customers and two suppliers with fixed ids 1 and 2, so tests can target the other party.
    ASSERT_TRUE(db.exec_batch("INSERT INTO customers (id, name) VALUES (1, 'Anand'), (2, 'Bose');"
                              "INSERT INTO suppliers (id, name) VALUES (1, 'Mill'), (2, 'Press');"));
  }
  int64_t invoice(double total, const std::string& date = "2026-01-05", const std::string& status = "Finalized",
                  int64_t customer = 1) {
    // The number is taken from the row count, so it is INV-n only while no invoice has been
    // deleted.
    auto r = db.execute("INSERT INTO invoices (invoice_no, invoice_date, customer_id, status, grand_total) "
                        "VALUES ('INV-' || (SELECT COUNT(*) + 1 FROM invoices), ?1, ?2, ?3, ?4)",
                        date, customer, status, total);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  int64_t bill(double total, int64_t supplier = 1) {
    auto r = db.execute("INSERT INTO purchase_bills (bill_no, bill_date, supplier_id, status, grand_total) "
                        "VALUES ('PUR-' || (SELECT COUNT(*) + 1 FROM purchase_bills), '2026-01-07', ?1, 'Finalized', ?2)",
                        supplier, total);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  // A payment with one allocation; its id.
  int64_t allocate(const char* kind, int64_t doc_id, double amount) {
    // The payment's own amount equals its single allocation.
    EXPECT_TRUE(db.execute("INSERT INTO payments (entry_date, party_name, amount) VALUES ('2026-01-10', 'x', ?1)",
                           amount));
    int64_t payment = db.last_insert_rowid();
    EXPECT_TRUE(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, amount) "
                           "VALUES (?1, ?2, ?3, ?4)",
                           payment, kind, doc_id, amount));
    return payment;
  }
  // Formats each row as "doc_no elsewhere open outstanding" with two decimals, and checks that
  // every listed row has `allocate` at 0.
  std::vector<std::string> open_for(int64_t customer, int64_t payment = 0) {
    std::vector<std::string> out;
    auto list = open_invoices_for_customer(db, customer, payment);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& d : *list) {
        EXPECT_EQ(d.allocate, 0);
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %.2f open %.2f", d.doc_no.c_str(), d.allocated_elsewhere, d.outstanding);
        out.emplace_back(buf);
      }
    }
    return out;
  }
};

// Invoice a has 100-60-39.99 = 0.01 left and is dropped. Invoice b has 0.02 left and stays. The
// 0.015 invoice stays but the 0.014 one does not. The over-paid invoice (50 against 50.5) is
// dropped. Customer 2 and unknown customer 999 get empty lists.
TEST_F(OpenDocumentsTest, OnlyAmountsAboveOnePaiseStayOpen) {
  int64_t a = invoice(100);
  allocate("invoice", a, 60);
  allocate("invoice", a, 39.99);  // 0.01 left: settled
  int64_t b = invoice(100);
  allocate("invoice", b, 99.98);
  invoice(0.015);
  invoice(0.014);
  int64_t over = invoice(50);
  allocate("invoice", over, 50.5);
  EXPECT_EQ(open_for(1), (std::vector<std::string>{"INV-2 99.98 open 0.02", "INV-3 0.00 open 0.02"}));
  EXPECT_TRUE(open_for(2).empty());
  EXPECT_TRUE(open_for(999).empty());
}

TEST_F(OpenDocumentsTest, OnlyFinalizedInvoicesInDateThenIdOrder) {
  // Fixes "now" to 2026-07-01, because the unparsable date "someday" is expected to be listed as
  // today.
  set_fixed_now(LocalDateTime{year(2026) / month(7) / day(1), 12, 0, 0});
  invoice(10, "2026-02-01");
  invoice(20, "2026-01-01");
  invoice(30, "2026-01-01");
  invoice(40, "2026-01-01", "Draft");
  invoice(50, "2026-01-01", "Cancelled");
  invoice(60, "2026-01-01", "finalized");
  invoice(70, "someday");
  invoice(80, "2026-01-01", "Finalized", 2);

  auto list = open_invoices_for_customer(db, 1, 0);
  // The clock is reset before any ASSERT, so a failure cannot leave it fixed for later tests.
  set_fixed_now(std::nullopt);
  ASSERT_TRUE(list) << list.error();
  std::vector<std::string> seen;
  for (const auto& d : *list) seen.push_back(d.doc_no);
  // Only exact "Finalized" status for customer 1 is listed: Draft, Cancelled, lowercase
  // "finalized" and customer 2 are left out. INV-2 and INV-3 share a date and are listed by id,
  // then INV-1 and INV-7.
  EXPECT_EQ(seen, (std::vector<std::string>{"INV-2", "INV-3", "INV-1", "INV-7"}));
  EXPECT_EQ((*list)[0].doc_date, year(2026) / month(1) / day(1));
  EXPECT_EQ((*list)[0].grand_total, 20);
  EXPECT_EQ((*list)[3].doc_date, year(2026) / month(7) / day(1));  // stored date does not parse
}

TEST_F(OpenDocumentsTest, TheEditedPaymentsOwnAllocationsShowAsOpen) {
  int64_t alone = invoice(100);
  int64_t edited = allocate("invoice", alone, 100);
  int64_t shared = invoice(100);
  ASSERT_TRUE(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, amount) VALUES (?1, "
                         "'invoice', ?2, 30)",
                         edited, shared));
  allocate("invoice", shared, 50);

  // When `edited` is being edited, its own allocations are not counted. INV-1 reopens at 100, and
  // INV-2 counts only the other payment's 50. With payment 0, INV-2 has 30+50 = 80 allocated and
  // 20 open, and the fully paid INV-1 drops out.
  EXPECT_EQ(open_for(1, edited), (std::vector<std::string>{"INV-1 0.00 open 100.00", "INV-2 50.00 open 50.00"}));
  EXPECT_EQ(open_for(1, 0), (std::vector<std::string>{"INV-2 80.00 open 20.00"}));
}

TEST_F(OpenDocumentsTest, BillsCountOnlyPurchaseAllocations) {
  int64_t b = bill(200);
  // An allocation of kind "invoice" with the bill's id must not count against the bill: 200-50.25
  // = 149.75.
  allocate("invoice", b, 200);  // same id, other kind
  allocate("purchase", b, 50.25);
  bill(10, 2);
  auto list = open_bills_for_supplier(db, 1, 0);
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].doc_id, b);
  EXPECT_EQ((*list)[0].doc_no, "PUR-1");
  EXPECT_EQ((*list)[0].doc_date, year(2026) / month(1) / day(7));
  EXPECT_EQ((*list)[0].allocated_elsewhere, 50.25);
  EXPECT_EQ((*list)[0].outstanding, 149.75);
}

// What one payment sets money against, open or not: a Draft, a Cancelled invoice, one paid in
// full by others, another customer's, one since deleted (under its allocation's number); never
// what other payments alone set against, nor the other kind.
TEST_F(OpenDocumentsTest, APaymentsOwnDocumentsComeWhateverTheirStateAndParty) {
  int64_t draft = invoice(500, "2026-01-03", "Draft");
  int64_t edited = allocate("invoice", draft, 400);
  // Adds a further allocation to `edited`, recording 'OLD-9' as its number. Only the deleted
  // document's row is expected to show that number.
  auto also = [&](const char* kind, int64_t doc, double amount) {
    ASSERT_TRUE(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, doc_no, amount) "
                           "VALUES (?1, ?2, ?3, 'OLD-9', ?4)",
                           edited, kind, doc, amount));
  };
  int64_t cancelled = invoice(100, "2026-01-02", "Cancelled");
  also("invoice", cancelled, 10);
  int64_t paid_by_others = invoice(100, "2026-01-04");
  allocate("invoice", paid_by_others, 100);
  also("invoice", paid_by_others, 20);
  int64_t others_customer = invoice(300, "2026-01-05", "Finalized", 2);
  also("invoice", others_customer, 30);
  also("invoice", 999, 40);  // deleted meanwhile
  invoice(700);              // open, not this payment's
  int64_t b = bill(50);
  also("purchase", b, 5);

  std::vector<std::string> seen;
  auto list = invoices_allocated_by(db, edited);
  ASSERT_TRUE(list) << list.error();
  for (const auto& d : *list) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.2f/%.2f open %.2f", d.doc_no.c_str(), d.allocated_elsewhere, d.grand_total,
                  d.outstanding);
    seen.emplace_back(buf);
  }
  // The deleted document comes first, under OLD-9 with totals of 0, then the rest by date. INV-3
  // shows the other payment's 100 and 0 open. `edited`'s own 400 on INV-1 is not counted. INV-5
  // (700) is excluded, and so is the bill.
  EXPECT_EQ(seen, (std::vector<std::string>{"OLD-9 0.00/0.00 open 0.00", "INV-2 0.00/100.00 open 100.00",
                                            "INV-1 0.00/500.00 open 500.00", "INV-3 100.00/100.00 open 0.00",
                                            "INV-4 0.00/300.00 open 300.00"}));
  auto bills = bills_allocated_by(db, edited);
  ASSERT_TRUE(bills) << bills.error();
  ASSERT_EQ(bills->size(), 1u);
  EXPECT_EQ((*bills)[0].doc_no, "PUR-1");
  // The payment's own 5 is not counted, so the bill shows its full 50 outstanding.
  EXPECT_EQ((*bills)[0].outstanding, 50);
  auto none = invoices_allocated_by(db, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST_F(OpenDocumentsTest, AFailedAllocationReadIsAnErrorNotAFullTotal) {
  int64_t a = invoice(100);
  allocate("invoice", a, 100);
  bill(100);
  // If allocations cannot be read, both lists must fail rather than treat them as zero and show
  // INV-1 fully open.
  deny_reading("payment_allocations");
  EXPECT_FALSE(open_invoices_for_customer(db, 1, 0));
  EXPECT_FALSE(open_bills_for_supplier(db, 1, 0));
  allow_all();
  // Once reading is allowed, INV-1 is seen to be fully paid and the list is empty.
  EXPECT_TRUE(open_for(1).empty());

  // A grand total stored as non-numeric text must make the list fail rather than be read as some
  // number.
  ASSERT_TRUE(db.execute("UPDATE invoices SET grand_total = 'much' WHERE id = ?1", a));
  EXPECT_FALSE(open_invoices_for_customer(db, 1, 0));
}

}  // namespace
}  // namespace qv
