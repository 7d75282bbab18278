/*
 * Tests document numbering: `document_number` joins the prefix and a number padded to at least
 * four digits, the `next_*_no` functions propose the first free number from a series' counter
 * without moving it, and `assign_document_number` keeps a typed number or takes the free one and
 * moves the counter one past it. The fixture plants taken numbers in each series' own table
 * through `kTables` and writes the invoice counter and prefix straight into the business row.
 * Further tests cover the int64 limit, passing database errors through, and rollback inside a
 * caller's transaction.
 */
#include "db/numbering.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "db/business_store.h"
#include "db_fixture.h"

namespace qv {
namespace {

// The highest possible counter; `document_number` prints it in full, since it is far longer than
// four digits.
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

// Where each series keeps its numbers, for planting taken ones.
struct SeriesTable {
  DocumentSeries series;
  // Dates are fixed because only the number matters here. Credit and debit notes both insert into
  // `credit_debit_notes`, told apart only by kind.
  const char* insert;  // ?1 = the number
};
const SeriesTable kTables[] = {
    {DocumentSeries::Invoice, "INSERT INTO invoices (invoice_no, invoice_date) VALUES (?1, '2025-01-01')"},
    {DocumentSeries::Purchase, "INSERT INTO purchase_bills (bill_no, bill_date) VALUES (?1, '2025-01-01')"},
    {DocumentSeries::PurchaseOrder, "INSERT INTO purchase_orders (po_no, po_date) VALUES (?1, '2025-01-01')"},
    {DocumentSeries::CreditNote,
     "INSERT INTO credit_debit_notes (note_no, note_date, kind) VALUES (?1, '2025-01-01', 'SalesCredit')"},
    {DocumentSeries::DebitNote,
     "INSERT INTO credit_debit_notes (note_no, note_date, kind) VALUES (?1, '2025-01-01', 'SalesDebit')"},
    {DocumentSeries::Quotation,
     "INSERT INTO quotations (quote_no, quote_date, valid_until) VALUES (?1, '2025-01-01', '2025-01-31')"},
    {DocumentSeries::Challan, "INSERT INTO delivery_challans (challan_no, challan_date) VALUES (?1, '2025-01-01')"},
};

class NumberingTest : public test::DbTest {
 protected:
  // Each series appears once in `kTables`, so this plants exactly one row. An ASSERT failure only
  // returns from this helper, and the test goes on.
  void take(DocumentSeries s, const std::string& number) {
    for (const auto& t : kTables) {
      if (t.series == s) {
        auto r = db.execute(t.insert, number);
        ASSERT_TRUE(r) << r.error();
      }
    }
  }
  // Has no WHERE clause, so it sets every business row.
  void set_invoice_counter(int64_t counter, const std::string& prefix = "INV") {
    ASSERT_TRUE(db.execute("UPDATE business SET next_invoice_no = ?1, invoice_prefix = ?2", counter, prefix));
  }
  int64_t invoice_counter() { return count("SELECT next_invoice_no FROM business"); }
};

// Numbers shorter than four digits are zero-padded, longer ones are printed unchanged, and the
// prefix is kept byte for byte, even when it is empty or has spaces.
TEST(DocumentNumberText, PadsToFourDigitsAndKeepsThePrefixAsIs) {
  EXPECT_EQ(document_number("INV", 7), "INV-0007");
  EXPECT_EQ(document_number("INV", 12345), "INV-12345");
  EXPECT_EQ(document_number("QT", 10000), "QT-10000");
  EXPECT_EQ(document_number("", 7), "-0007");
  EXPECT_EQ(document_number(" A/", 1), " A/-0001");
  EXPECT_EQ(document_number("INV", kLargest), "INV-9223372036854775807");
}

TEST_F(NumberingTest, ProposalIsTheFirstFreeNumberFromTheCounter) {
  struct Case {
    int64_t counter;
    const char* prefix;
    std::vector<std::string> taken;
    const char* proposal;
  };
  // A counter of 0 or below starts the search at 1: {-5, INV-0001 taken} proposes INV-0002. A
  // counter of 3 with only INV-0001 taken proposes INV-0003, not the free INV-0002.
  const Case cases[] = {
      {1, "INV", {}, "INV-0001"},
      {1, "INV", {"INV-0001", "INV-0002"}, "INV-0003"},
      {0, "INV", {}, "INV-0001"},
      {-5, "INV", {"INV-0001"}, "INV-0002"},
      {10000, "QT", {}, "QT-10000"},
      {1, "", {}, "-0001"},
      {3, "INV", {"INV-0001"}, "INV-0003"},        // a counter ahead of the used numbers is kept
      {1, "INV", {"inv-0001", "INV-1"}, "INV-0001"},  // exact text comparison
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.counter));
    // Every case shares one database, so the taken numbers are cleared first.
    ASSERT_TRUE(db.execute("DELETE FROM invoices"));
    for (const auto& n : c.taken) take(DocumentSeries::Invoice, n);
    set_invoice_counter(c.counter, c.prefix);
    auto proposal = next_invoice_no(db);
    ASSERT_TRUE(proposal) << proposal.error();
    EXPECT_EQ(*proposal, c.proposal);
    EXPECT_EQ(invoice_counter(), c.counter);  // proposing never moves the counter
  }
}

TEST_F(NumberingTest, EachKindUsesItsOwnPrefixCounterAndTable) {
  BusinessProfile b = BusinessProfile::defaults();
  b.invoice_prefix = "I";
  b.purchase_prefix = "B";
  b.po_prefix = "O";
  b.cn_prefix = "C";
  b.dn_prefix = "D";
  b.quote_prefix = "Q";
  b.dc_prefix = "H";
  b.next_invoice_no = 11;
  b.next_purchase_no = 21;
  b.next_po_no = 31;
  b.next_cn_no = 41;
  b.next_dn_no = 51;
  b.next_quote_no = 61;
  b.next_dc_no = 71;
  ASSERT_TRUE(save_business(db, b));
  // Plants each series' own counter number, e.g. "I-0011" in invoices. Each correct proposal is
  // therefore counter+1, and any function that read another series' table or counter would not
  // skip.
  for (const auto& t : kTables) take(t.series, document_number(series_prefix(b, t.series), series_counter(b, t.series)));

  EXPECT_EQ(next_invoice_no(db).value_or("?"), "I-0012");
  EXPECT_EQ(next_purchase_no(db).value_or("?"), "B-0022");
  EXPECT_EQ(next_po_no(db).value_or("?"), "O-0032");
  EXPECT_EQ(next_note_no(db, NoteKind::SalesCredit).value_or("?"), "C-0042");
  EXPECT_EQ(next_note_no(db, NoteKind::PurchaseCredit).value_or("?"), "C-0042");
  EXPECT_EQ(next_note_no(db, NoteKind::SalesDebit).value_or("?"), "D-0052");
  EXPECT_EQ(next_note_no(db, NoteKind::PurchaseDebit).value_or("?"), "D-0052");
  EXPECT_EQ(next_quote_no(db).value_or("?"), "Q-0062");
  EXPECT_EQ(next_challan_no(db).value_or("?"), "H-0072");

  // Assigning moves only the series' own counter.
  ASSERT_EQ(assign_document_number(db, "", 51, "D", DocumentSeries::DebitNote).value_or("?"), "D-0052");
  // The debit counter was 51, and D-0051 was planted, so D-0052 is taken and the counter moves to
  // 53, one past it. The other counters must still hold what was saved.
  auto after = get_business(db);
  ASSERT_TRUE(after) << after.error();
  EXPECT_EQ(after->next_dn_no, 53);
  b.next_dn_no = 53;
  EXPECT_EQ(after->next_cn_no, b.next_cn_no);
  EXPECT_EQ(after->next_invoice_no, b.next_invoice_no);
  EXPECT_EQ(after->next_dc_no, b.next_dc_no);
}

// Blank or whitespace-only input takes the free number and moves the counter past it, as does
// typing the proposal itself. Any other text is stored as typed and leaves the counter alone. A
// typed number that is already used is refused.
TEST_F(NumberingTest, AssignKeepsATypedNumberAndOtherwiseTakesTheFreeOne) {
  struct Case {
    const char* typed;
    std::vector<std::string> taken;
    const char* stored;  // or the refusal
    int64_t counter_after;
  };
  const Case cases[] = {
      {"", {}, "INV-0001", 2},
      {"   ", {}, "INV-0001", 2},
      {"\t\n", {}, "INV-0001", 2},
      {"INV-0001", {}, "INV-0001", 2},  // the proposal itself
      {"", {"INV-0001", "INV-0002"}, "INV-0003", 4},
      {"INV-0003", {"INV-0001", "INV-0002"}, "INV-0003", 4},
      {"A/17", {}, "A/17", 1},
      {" INV-0001", {}, " INV-0001", 1},  // not the proposal: kept with its space
      {"INV-0001", {"INV-0001"}, "Number INV-0001 is already used.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    ASSERT_TRUE(db.execute("DELETE FROM invoices"));
    for (const auto& n : c.taken) take(DocumentSeries::Invoice, n);
    set_invoice_counter(1);
    auto stored = assign_document_number(db, c.typed, 1, "INV", DocumentSeries::Invoice);
    // Falls back to the error text, so one expected column holds either the stored number or the
    // refusal.
    EXPECT_EQ(stored.value_or(stored ? "" : stored.error()), c.stored);
    EXPECT_EQ(invoice_counter(), c.counter_after);
  }
}

// The counter starts at -4, and 0001 and 0002 are taken, so INV-0003 is assigned and the counter
// becomes 3+1 = 4.
TEST_F(NumberingTest, CounterJumpsPastTheNumberTakenWhateverItHeld) {
  take(DocumentSeries::Invoice, "INV-0001");
  take(DocumentSeries::Invoice, "INV-0002");
  set_invoice_counter(-4);
  EXPECT_EQ(assign_document_number(db, "", -4, "INV", DocumentSeries::Invoice).value_or("?"), "INV-0003");
  EXPECT_EQ(invoice_counter(), 4);
}

TEST_F(NumberingTest, CreditAndDebitNotesWithOnePrefixNeverShareANumber) {
  ASSERT_TRUE(db.execute("UPDATE business SET cn_prefix = 'N', dn_prefix = 'N'"));
  auto b = get_business(db);
  ASSERT_TRUE(b) << b.error();
  auto credit = assign_document_number(db, "", b->next_cn_no, b->cn_prefix, note_series(NoteKind::SalesCredit));
  ASSERT_TRUE(credit) << credit.error();
  // Both series share the notes table, so this planted row is what makes N-0001 taken when the
  // debit number is chosen next.
  take(DocumentSeries::CreditNote, *credit);
  b = get_business(db);
  auto debit = assign_document_number(db, "", b->next_dn_no, b->dn_prefix, note_series(NoteKind::PurchaseDebit));
  ASSERT_TRUE(debit) << debit.error();
  EXPECT_EQ(*credit, "N-0001");
  EXPECT_EQ(*debit, "N-0002");
  // Packs both counters into one number: 23 means the credit counter is 2 (it took 1) and the
  // debit counter is 3 (it took 2).
  EXPECT_EQ(count("SELECT next_cn_no * 10 + next_dn_no FROM business"), 23);
}

// At int64 max, the number can still be proposed, but assigning it would need a counter of max+1.
// So it is refused and the counter is left as it was. Once that number is taken, the next proposal
// would lie past max, so it fails too.
TEST_F(NumberingTest, TheLargestSequenceIsTheLastOne) {
  const std::string last = document_number("INV", kLargest);
  set_invoice_counter(kLargest);

  // Free: proposed, but taking it would leave no counter to move to.
  EXPECT_EQ(next_invoice_no(db).value_or("?"), last);
  auto assigned = assign_document_number(db, "", kLargest, "INV", DocumentSeries::Invoice);
  ASSERT_FALSE(assigned);
  EXPECT_EQ(assigned.error(), "Document number sequence is too large.");
  EXPECT_EQ(invoice_counter(), kLargest);

  take(DocumentSeries::Invoice, last);
  auto proposal = next_invoice_no(db);
  ASSERT_FALSE(proposal);
  EXPECT_EQ(proposal.error(), "Document number sequence is too large.");
}

TEST_F(NumberingTest, FailuresReturnTheDatabaseTextAndLeaveTheCounter) {
  set_invoice_counter(5);
  // Forces the counter UPDATE to fail. The database's own text ("forced failure") must come back
  // unchanged, and the counter must stay at 5.
  abort_on("UPDATE ON business");
  auto assigned = assign_document_number(db, "", 5, "INV", DocumentSeries::Invoice);
  ASSERT_FALSE(assigned);
  EXPECT_EQ(assigned.error(), "forced failure");
  EXPECT_EQ(invoice_counter(), 5);
  // Ends the forced failure, so the following statements run normally.
  stop_aborting();

  ASSERT_TRUE(db.execute("DELETE FROM business"));
  // With no business row left, both proposals fail with `kNoRows` instead of inventing a counter.
  EXPECT_EQ(next_invoice_no(db).error(), kNoRows);
  EXPECT_EQ(next_note_no(db, NoteKind::SalesDebit).error(), kNoRows);
}

TEST_F(NumberingTest, AssignInsideTheCallersTransactionRollsBackWithIt) {
  set_invoice_counter(1);
  {
    // The counter update joins this transaction: it reads 2 inside. When `txn` leaves scope
    // uncommitted, the counter must read 1 again.
    auto txn = Txn::begin(db);
    ASSERT_TRUE(txn) << txn.error();
    EXPECT_EQ(assign_document_number(db, "", 1, "INV", DocumentSeries::Invoice).value_or("?"), "INV-0001");
    EXPECT_EQ(invoice_counter(), 2);
  }  // the caller's insert failed: no commit
  EXPECT_EQ(invoice_counter(), 1);
}

}  // namespace
}  // namespace qv
