/*
 * Checks that party_ledger gives the right rows and running balance for customers and suppliers,
 * and that its closing agrees with the Outstanding balances from customer_balances and
 * supplier_balances. The ReportTest fixture's helpers write customers, suppliers, invoices, bills,
 * payments and notes into db. The LedgerTest helpers read back a party's rows or its listed
 * balance. Small hand-built books pin down row order, sides and rounding. A random book and a
 * generated book then check that every listed balance equals the last balance of that party's
 * ledger.
 */
#include "db/ledger.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "book_generator.h"
#include "db/aging.h"
#include "report_fixture.h"

namespace qv {
namespace {

// Each reader records a failed read as a test failure and returns an empty result, so the test
// still goes on to its other checks.
class LedgerTest : public test::ReportTest {
 protected:
  // True reads the customer side of the party id and false the supplier side; one id can name a
  // customer and a supplier at once.
  std::vector<LedgerRow> ledger(int64_t party, bool customer) {
    auto l = party_ledger(db, party, customer);
    EXPECT_TRUE(l) << l.error();
    return l ? *l : std::vector<LedgerRow>{};
  }
  // "type number debit credit balance" per row.
  static std::vector<std::string> lines(const std::vector<LedgerRow>& rows) {
    std::vector<std::string> out;
    // 160 bytes holds every row these tests build; snprintf cuts a longer line short rather than
    // overrunning.
    char buf[160];
    for (const auto& r : rows) {
      // Each line gives the row's date, type and number, then debit and credit to three places and
      // balance to two, so a test can compare a whole ledger as text; an empty number leaves two
      // spaces in a row.
      std::snprintf(buf, sizeof buf, "%s %s %s %.3f %.3f %.2f", ymd(r.date).c_str(), r.type.c_str(),
                    r.number.c_str(), r.debit, r.credit, r.balance);
      out.emplace_back(buf);
    }
    return out;
  }
  using Texts = std::vector<std::string>;

  // An empty ledger closes at 0, which is what a party left off the Outstanding list is expected
  // to close at.
  double closing(int64_t party, bool customer) {
    const auto rows = ledger(party, customer);
    return rows.empty() ? 0.0 : rows.back().balance;
  }
  // The party's row of the Outstanding balances, if it is listed.
  std::optional<PartyBalance> balance_of(int64_t party, bool customer) {
    // Scans the whole list and returns none when the party has no listed row; callers that expect
    // a balance treat that as a failure.
    auto list = customer ? customer_balances(db) : supplier_balances(db);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& b : *list)
        if (b.party_id == party) return b;
    }
    return std::nullopt;
  }
};

// On the same date the receipt sorts first: it credits 400 for a balance of -400, and the 1000
// invoice then brings the balance to 600.
TEST_F(LedgerTest, SameDayReceiptComesBeforeTheInvoice) {
  const int64_t c = customer("Asha");
  invoice({.no = "INV-1", .date = "2025-03-01", .grand = 1000, .party = c});
  payment({.date = "2025-03-01", .amount = 400, .party = c, .reference = "UTR9"});
  EXPECT_EQ(lines(ledger(c, true)), (Texts{"2025-03-01 Receipt UTR9 0.000 400.000 -400.00",
                                          "2025-03-01 Sales INV-1 1000.000 0.000 600.00"}));
}

// A purchase sits on the credit side and raises what is owed to the supplier, and a payment sits
// on the debit side. The payment has no reference, so its number is empty. The bill's notes are
// carried onto its row.
TEST_F(LedgerTest, SupplierBillThenPaymentSettlesToZero) {
  const int64_t s = supplier("Steel Co");
  bill({.no = "B-1", .date = "2025-03-01", .grand = 500, .party = s, .notes = "march"});
  payment({.kind = "Payment", .date = "2025-03-02", .amount = 500, .party = s});
  const auto rows = ledger(s, false);
  EXPECT_EQ(lines(rows), (Texts{"2025-03-01 Purchase B-1 0.000 500.000 500.00",
                                "2025-03-02 Payment  500.000 0.000 0.00"}));
  EXPECT_EQ(rows[0].notes, "march");
}

// Each invoice is 0.004, so the exact running sums are 0.004, 0.008 and 0.012, which round to
// 0.00, 0.01 and 0.01; rounding each row's amount first would give 0.00 throughout.
TEST_F(LedgerTest, BalanceRoundsTheExactRunningSum) {
  const int64_t c = customer("Tiny");
  for (const char* no : {"A", "B", "C"}) invoice({.no = no, .date = "2025-03-01", .grand = 0.004, .party = c});
  std::vector<double> balances;
  for (const auto& r : ledger(c, true)) balances.push_back(r.balance);
  EXPECT_EQ(balances, (std::vector<double>{0.00, 0.01, 0.01}));
}

// Left out are the draft and cancelled invoices, a Payment made out to a customer, and another
// customer's invoice. I-2 was inserted before I-1, so rows on one day go by id, not by number. A
// party with no rows gives an empty ledger, not an error.
TEST_F(LedgerTest, OnlyFinalizedDocumentsAndThePartysOwnKindOfPayment) {
  const int64_t c = customer("Ravi");
  invoice({.no = "D", .date = "2025-03-01", .grand = 10, .status = "Draft", .party = c});
  invoice({.no = "X", .date = "2025-03-01", .grand = 20, .status = "Cancelled", .party = c});
  invoice({.no = "I-2", .date = "2025-03-05", .grand = 30, .party = c});
  invoice({.no = "I-1", .date = "2025-03-05", .grand = 40, .party = c});  // same day, higher id
  payment({.kind = "Payment", .date = "2025-03-02", .amount = 99, .party = c});  // a supplier payment
  payment({.date = "2025-03-03", .amount = 5, .party = c});                      // unallocated receipt
  invoice({.no = "Other", .date = "2025-03-05", .grand = 1, .party = customer("Else")});

  EXPECT_EQ(lines(ledger(c, true)), (Texts{"2025-03-03 Receipt  0.000 5.000 -5.00",
                                          "2025-03-05 Sales I-2 30.000 0.000 25.00",
                                          "2025-03-05 Sales I-1 40.000 0.000 65.00"}));
  EXPECT_TRUE(ledger(999, true).empty());
  EXPECT_TRUE(ledger(999, false).empty());
}

// The slashed date does not parse, so the row takes today's date and sorts after the dated row
// even though it was inserted first.
TEST_F(LedgerTest, UnparsableDateIsTodayAfterEveryEarlierRow) {
  const int64_t c = customer("Odd");
  invoice({.no = "Bad", .date = "01/03/2025", .grand = 1, .party = c});
  invoice({.no = "Good", .date = "2025-12-31", .grand = 2, .party = c});
  const auto rows = ledger(c, true);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, "Good");
  EXPECT_EQ(rows[1].number, "Bad");
  EXPECT_EQ(ymd(rows[1].date), "2026-01-15");
}

// A blob in one payment's notes makes that read fail, and the ledger returns an error rather than
// the rows it could read.
TEST_F(LedgerTest, UnreadablePaymentColumnFailsTheWholeLedger) {
  const int64_t c = customer("Blob");
  invoice({.no = "I", .date = "2025-03-01", .grand = 1, .party = c});
  payment({.date = "2025-03-02", .amount = 1, .party = c});
  ASSERT_TRUE(db.execute("UPDATE payments SET notes = x'00'"));
  auto l = party_ledger(db, c, true);
  ASSERT_FALSE(l);
  EXPECT_FALSE(l.error().empty());
}

// Sales debit notes go on the debit side and sales credit notes on the credit side. Customer
// trace: 59, then -500 gives -441, +1180 gives 739, and -118 gives 621.
TEST_F(LedgerTest, NoteRowsCarryTheirKindAndNumberOnTheSideTheyMove) {
  const int64_t c = customer("Asha");
  invoice({.no = "INV-1", .date = "2025-03-01", .grand = 1180, .party = c});
  note({.no = "CN-1", .date = "2025-03-01", .kind = "SalesCredit", .grand = 118, .party = c, .notes = "returned"});
  payment({.date = "2025-03-01", .amount = 500, .party = c});
  note({.no = "DN-1", .date = "2025-02-28", .kind = "SalesDebit", .grand = 59, .party = c});
  const auto rows = ledger(c, true);
  // On one date: receipts, then sales, then the day's notes.
  EXPECT_EQ(lines(rows), (Texts{"2025-02-28 Sales Debit Note DN-1 59.000 0.000 59.00",
                                "2025-03-01 Receipt  0.000 500.000 -441.00",
                                "2025-03-01 Sales INV-1 1180.000 0.000 739.00",
                                "2025-03-01 Sales Credit Note CN-1 0.000 118.000 621.00"}));
  EXPECT_EQ(rows.back().notes, "returned");

  const int64_t s = supplier("Steel Co");
  bill({.no = "PUR-1", .date = "2025-03-01", .grand = 2360, .party = s});
  note({.no = "DN-2", .date = "2025-03-01", .kind = "PurchaseDebit", .grand = 236, .party = s});
  note({.no = "SCN-9", .date = "2025-03-02", .kind = "PurchaseCredit", .grand = 118, .party = s});
  payment({.kind = "Payment", .date = "2025-03-01", .amount = 1000, .party = s});
  // Both purchase notes sit on the debit side and lower what is owed: -1000, then +2360 gives
  // 1360, -236 gives 1124, and -118 gives 1006.
  EXPECT_EQ(lines(ledger(s, false)), (Texts{"2025-03-01 Payment  1000.000 0.000 -1000.00",
                                           "2025-03-01 Purchase PUR-1 0.000 2360.000 1360.00",
                                           "2025-03-01 Purchase Debit Note DN-2 236.000 0.000 1124.00",
                                           "2025-03-02 Purchase Credit Note SCN-9 118.000 0.000 1006.00"}));
}

// Each case is one party's book; its ledger closing and its Outstanding balance must both be
// the expected amount.
TEST_F(LedgerTest, NotesMoveTheLedgerClosingAndThePartyBalanceAlike) {
  // One row of a case's book. The status applies to invoices, bills and notes; payments are
  // written without one.
  struct Entry {
    const char* what;  // "invoice", "bill", "receipt", "payment" or a note kind's stored text
    double amount;
    const char* status = "Finalized";
  };
  struct Case {
    const char* name;
    bool customer;
    std::vector<Entry> entries;
    double expected;
  };
  // Sample traces: 1180 - 500 - 118 = 562; 2360 - 1000 - 236 = 1124; 500 - 600 - 50 = -150, which
  // is money paid ahead to the supplier.
  const std::vector<Case> cases = {
      {"sales credit note lowers", true, {{"invoice", 1180}, {"receipt", 500}, {"SalesCredit", 118}}, 562.00},
      {"sales debit note adds", true, {{"invoice", 1180}, {"receipt", 500}, {"SalesDebit", 59}}, 739.00},
      {"both sales notes", true, {{"invoice", 1180}, {"SalesCredit", 118}, {"SalesDebit", 59.5}}, 1121.50},
      {"purchase debit note lowers", false, {{"bill", 2360}, {"payment", 1000}, {"PurchaseDebit", 236}}, 1124.00},
      {"purchase credit note lowers", false, {{"bill", 2360}, {"PurchaseCredit", 118}}, 2242.00},
      {"both purchase notes", false, {{"bill", 2360}, {"PurchaseDebit", 236}, {"PurchaseCredit", 118}}, 2006.00},
      {"draft and cancelled sales notes change nothing", true,
       {{"invoice", 1180}, {"SalesCredit", 118, "Draft"}, {"SalesDebit", 59, "Cancelled"}}, 1180.00},
      {"draft and cancelled purchase notes change nothing", false,
       {{"bill", 2360}, {"PurchaseDebit", 236, "Draft"}, {"PurchaseCredit", 118, "Cancelled"}}, 2360.00},
      {"a fully credited invoice stays listed at zero", true, {{"invoice", 1180}, {"SalesCredit", 1180}}, 0.00},
      {"credit beyond what is owed is an advance", true,
       {{"invoice", 100}, {"receipt", 100}, {"SalesCredit", 40.25}}, -40.25},
      {"a note alone is activity", true, {{"SalesDebit", 59}}, 59.00},
      {"an overpaid supplier credited again", false, {{"bill", 500}, {"payment", 600}, {"PurchaseCredit", 50}},
       -150.00},
  };
  // Numbers the cases so that each one gets its own party and document numbers, which keeps one
  // case's rows out of another's ledger.
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string name = std::string("Party ") + std::to_string(++n);
    const int64_t party = k.customer ? customer(name) : supplier(name);
    for (const Entry& e : k.entries) {
      // A number such as "D-3-invoice" stays unique as long as a case uses each kind only once.
      const std::string what = e.what, no = "D-" + std::to_string(n) + "-" + what;
      // Documents are dated the 1st, payments the 2nd and notes the 3rd, so every case's rows fall
      // in the same order.
      const Doc doc{.no = no, .date = "2025-04-01", .grand = e.amount, .status = e.status, .party = party};
      if (what == "invoice")
        invoice(doc);
      else if (what == "bill")
        bill(doc);
      else if (what == "receipt" || what == "payment")
        payment({.kind = what == "receipt" ? "Receipt" : "Payment", .date = "2025-04-02", .amount = e.amount,
                 .party = party});
      else
        note({.no = no, .date = "2025-04-03", .kind = what, .grand = e.amount, .status = e.status, .party = party});
    }
    EXPECT_DOUBLE_EQ(closing(party, k.customer), k.expected);
    const auto b = balance_of(party, k.customer);
    // A party whose book nets to zero, or that has only a note, must still be listed.
    ASSERT_TRUE(b.has_value());
    EXPECT_DOUBLE_EQ(b->balance, k.expected);
  }
}

// Customers and suppliers are numbered apart, so a customer and a supplier share an id: a note
// belongs to the one its kind names.
TEST_F(LedgerTest, ANoteCountsOnlyForThePartyOfItsKind) {
  // The assert confirms that this customer and this supplier got the same id before the rest of
  // the test relies on the overlap.
  const int64_t c = customer("Same id");
  const int64_t s = supplier("Same id");
  ASSERT_EQ(c, s);
  invoice({.no = "INV-1", .date = "2025-03-01", .grand = 1000, .party = c});
  bill({.no = "PUR-1", .date = "2025-03-01", .grand = 800, .party = s});
  note({.no = "PDN-1", .date = "2025-03-02", .kind = "PurchaseDebit", .grand = 80, .party = s});
  note({.no = "SDN-1", .date = "2025-03-02", .kind = "SalesDebit", .grand = 100, .party = c});
  note({.no = "ODD-1", .date = "2025-03-02", .kind = "Refund", .grand = 7, .party = c});  // no kind of ours
  // Customer: 1000 plus 100 from the sales debit note gives 1100, with the purchase note and the
  // Refund ignored. Supplier: 800 - 80 gives 720.
  EXPECT_DOUBLE_EQ(closing(c, true), 1100);
  EXPECT_DOUBLE_EQ(closing(s, false), 720);
  EXPECT_DOUBLE_EQ(balance_of(c, true)->balance, 1100);
  EXPECT_DOUBLE_EQ(balance_of(s, false)->balance, 720);
}

// A book of every kind of row, status and same-day collision among parties whose ids overlap
// across customers and suppliers: the Outstanding balance of every listed party equals its
// ledger's closing balance, and a party left off the list has nothing to close.
TEST_F(LedgerTest, EveryPartysBalanceEqualsItsLedgerClosingInAMixedBook) {
  std::vector<int64_t> customers, suppliers;
  // The last customer and the last supplier are never picked below, so each list should miss
  // exactly one party.
  for (int i = 0; i < 7; ++i) customers.push_back(customer("C" + std::to_string(i)));
  for (int i = 0; i < 5; ++i) suppliers.push_back(supplier("S" + std::to_string(i)));
  // A fixed seed makes the 400 rows the same on every run.
  std::mt19937 rng(44);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char* kNoteKinds[] = {"SalesCredit", "SalesDebit", "PurchaseDebit", "PurchaseCredit"};
  // Three of the five entries are Finalized, so most rows count while drafts and cancellations
  // still turn up.
  const char* kStatuses[] = {"Finalized", "Finalized", "Finalized", "Draft", "Cancelled"};
  int notes = 0;
  for (int i = 0; i < 400; ++i) {
    const bool sales = pick(0, 1) == 0;
    const auto& parties = sales ? customers : suppliers;
    // The upper bound of size - 2 leaves the last party idle.
    const int64_t party = parties[static_cast<size_t>(pick(0, static_cast<int>(parties.size()) - 2))];  // last: idle
    // Days 1 to 9 keep a single digit, so the date stays in the YYYY-MM-DD form.
    const std::string date = "2025-05-0" + std::to_string(pick(1, 9));  // many rows share a day
    // Amounts run from 0.01 to 5000.00 in whole cents.
    const double amount = pick(1, 500'000) / 100.0;
    const char* status = kStatuses[pick(0, 4)];
    const std::string no = "N" + std::to_string(i);
    switch (pick(0, 2)) {
      case 0:
        if (sales)
          invoice({.no = no, .date = date, .grand = amount, .status = status, .party = party});
        else
          bill({.no = no, .date = date, .grand = amount, .status = status, .party = party});
        break;
      case 1: payment({.kind = sales ? "Receipt" : "Payment", .date = date, .amount = amount, .party = party}); break;
      default:
        // Sales notes draw index 0 or 1 and supplier notes 2 or 3, so a note's kind always matches
        // the side of its party.
        note({.no = no, .date = date, .kind = kNoteKinds[(sales ? 0 : 2) + pick(0, 1)], .grand = amount,
              .status = status, .party = party});
        ++notes;
    }
  }
  // About a third of the 400 rows should be notes; this guards that the seed still draws enough of
  // them for the note checks below to mean something.
  ASSERT_GT(notes, 100);

  std::size_t note_rows = 0;
  for (const bool is_customer : {true, false}) {
    auto list = is_customer ? customer_balances(db) : supplier_balances(db);
    ASSERT_TRUE(list) << list.error();
    const auto& parties = is_customer ? customers : suppliers;
    // Every party except the idle one must be listed.
    EXPECT_EQ(list->size(), parties.size() - 1);
    for (const int64_t party : parties) {
      SCOPED_TRACE(std::to_string(party) + (is_customer ? " customer" : " supplier"));
      const PartyBalance* listed = nullptr;
      for (const auto& b : *list)
        if (b.party_id == party) listed = &b;
      const auto rows = ledger(party, is_customer);
      // Counts note rows over every ledger on both sides, for the check at the end.
      for (const auto& r : rows) note_rows += r.type.ends_with(" Note");
      if (listed == nullptr) {
        EXPECT_TRUE(rows.empty());
        continue;
      }
      ASSERT_FALSE(rows.empty());
      EXPECT_DOUBLE_EQ(listed->balance, rows.back().balance);
    }
  }
  // The note rows across all ledgers must match the count of finalized notes stored.
  EXPECT_EQ(static_cast<int64_t>(note_rows), count("SELECT COUNT(*) FROM credit_debit_notes WHERE status = 'Finalized'"));
}

// The same on a small book of the benchmark generator: GST-rounded amounts, notes written
// against the parties' own documents, allocations and advances.
TEST_F(LedgerTest, EveryPartysBalanceEqualsItsLedgerClosingInAGeneratedBook) {
  // Fills db with the generator's small book before any balance is read.
  ASSERT_TRUE(bench::generate_book(db, bench::small_test_book_size()));
  for (const bool is_customer : {true, false}) {
    auto list = is_customer ? customer_balances(db) : supplier_balances(db);
    ASSERT_TRUE(list) << list.error();
    ASSERT_FALSE(list->empty());
    // Only listed parties are compared here.
    for (const PartyBalance& b : *list) EXPECT_DOUBLE_EQ(b.balance, closing(b.party_id, is_customer)) << b.name;
  }
}

// As with payments, a blob in one note's notes fails the whole ledger.
TEST_F(LedgerTest, UnreadableNoteColumnFailsTheWholeLedger) {
  const int64_t c = customer("Blob");
  invoice({.no = "I", .date = "2025-03-01", .grand = 1, .party = c});
  note({.no = "CN", .date = "2025-03-02", .kind = "SalesCredit", .grand = 1, .party = c});
  ASSERT_TRUE(db.execute("UPDATE credit_debit_notes SET notes = x'00'"));
  EXPECT_FALSE(party_ledger(db, c, true));
}

}  // namespace
}  // namespace qv
