// The paged invoice list against list_invoices on a generated book: for every search of the
// table, reading the whole paged list (its pages in any order, a walk in small budgets, the
// trigram index or, with a low candidate limit, the walk instead) gives exactly the rows and
// the order list_invoices gives, whether a walk keeps all its hits or finds passed pages again.
#include "db/invoice_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_generator.h"
#include "db/index_build.h"
#include "db/invoices.h"
#include "db/schema.h"
#include "db/search_index_build.h"
#include "db_fixture.h"
#include "paged_read.h"

namespace qv::test {
namespace {

class InvoiceListTest : public DbTest {
 protected:
  static constexpr bench::BookSize kBook{.customers = 150,
                                         .suppliers = 10,
                                         .products = 40,
                                         .finalized_invoices = 2'400,
                                         .draft_invoices = 60,
                                         .cancelled_invoices = 20,
                                         .bills = 30,
                                         .draft_bills = 2,
                                         .receipts = 900,
                                         .supplier_payments = 20,
                                         .expenses = 5,
                                         .notes = 0,  // the list reads no notes
                                         .draft_notes = 0,
                                         .cancelled_notes = 0};

  void SetUp() override {
    DbTest::SetUp();
    ASSERT_TRUE(bench::generate_book(db, kBook));
    // Numbers the generator never writes: no "-", a non-digit after it, equal keys, LIKE's
    // wildcards in names and a GSTIN, a name beyond ASCII.
    for (const auto& [no, name, gstin] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"77", "50% Off_Traders", "27AAXYZ%_1Z5"},
             {"X-77", "100%_Pure Stores", ""},
             {"Y-0077", "Ünal Traders", ""},
             {"SPECIAL-A1", "shree Party 0042 Traders", "27AABC00041A1Z1"},
             {"INV", "", ""}}) {
      ASSERT_TRUE(db.execute("INSERT INTO invoices (invoice_no, invoice_date, customer_name, customer_gstin, status) "
                             "VALUES (?1, '2025-12-31', ?2, ?3, 'Draft')",
                             no, name, gstin));
    }
  }

  // Every row of the paged list, the walk driven in small budgets, pages read from the last
  // one back to the first (so every page but the last is a far jump or a re-walk).
  std::vector<InvoiceListRow> paged(const std::string& search, std::size_t match_limit,
                                    std::size_t kept_hits = ListPager::kKeptHits) {
    InvoiceList list = invoice_list(search);
    list.set_match_limit(match_limit);
    list.set_kept_hits(kept_hits);
    return read_paged(db, list, 97);
  }
};

TEST_F(InvoiceListTest, EqualsListInvoicesForEverySearch) {
  struct Case {
    const char* search;
    std::size_t at_least;  // rows the book is known to hold for it
  };
  const std::vector<Case> cases = {
      {"", 2'485},        // empty: every invoice
      {"P", 1'000},       // one letter: a walk
      {"a", 1'000},       // one letter in the other case
      {"77", 3},          // a number of two characters
      {"0042", 2},        // a number
      {"INV-0012", 11},   // part of the number with its prefix
      {"AABC0004", 1},    // part of a GSTIN
      {"aabc0004", 1},    // in any ASCII case
      {"Party 0042", 1},  // a name, asked of the index without the trigrams every row holds
      {"0042 Traders", 1},          // those at its end
      {"ARTY 0042 TRADERS", 1},     // at both ends, in the other case
      {"Ünal Traders", 1},          // after a character of two bytes
      {"Traders", 1'000},           // and only those: a walk
      {"50% Off", 1},     // "%" keeps its LIKE meaning
      {"Off_T", 1},       // and so does "_"
      {"%_Pure", 1},
      {"Par_y 00_2", 1},
      {"ty 0%Traders", 1},
      {"%", 2'485},
      {"__", 2'480},
      {"Ünal", 1},
      {"Party", 1'000},   // three characters and more, matching nearly every row
      {"zzz", 0},         // no match through the index
      {"qz", 0},          // no match through the walk
      {"   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("search \"") + c.search + "\"");
    auto expected = list_invoices(db, c.search);
    ASSERT_TRUE(expected) << expected.error();
    EXPECT_GE(expected->size(), c.at_least);
    struct Limits {
      std::size_t candidates, kept;
    };
    for (const Limits limit : {Limits{ListPager::kMatchLimit, ListPager::kKeptHits},
                               Limits{ListPager::kMatchLimit, 2 * ListPager::kPageRows}, Limits{50, 0}}) {
      SCOPED_TRACE("candidate limit " + std::to_string(limit.candidates) + ", kept hits " +
                   std::to_string(limit.kept));
      const auto rows = paged(c.search, limit.candidates, limit.kept);
      ASSERT_EQ(rows.size(), expected->size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const Invoice& e = (*expected)[i];
        const InvoiceListRow& r = rows[i];
        ASSERT_EQ(r.id, e.id) << "row " << i;
        EXPECT_EQ(r.invoice_no, e.invoice_no);
        EXPECT_EQ(r.invoice_date, e.invoice_date);
        EXPECT_EQ(r.customer_name, e.customer_name);
        EXPECT_EQ(r.inter_state, e.inter_state);
        EXPECT_EQ(r.status, e.status);
        EXPECT_EQ(r.grand_total, e.grand_total);
        EXPECT_EQ(r.paid, e.paid);
      }
    }
  }
}

// A book written before the search index gets it when it opens, and the triggers keep it in
// step with every insert, change and delete.
TEST_F(InvoiceListTest, OlderBookGetsTheIndexAndItFollowsEveryChange) {
  ASSERT_TRUE(db.exec_batch("DROP TRIGGER invoice_search_insert; DROP TRIGGER invoice_search_update; "
                            "DROP TRIGGER invoice_search_delete; DROP TABLE invoice_search; "
                            "DROP INDEX idx_invoices_list_order;"));
  ASSERT_TRUE(init_schema(db));
  ASSERT_TRUE(build_later_indexes(db));  // the order index, which the open leaves to a build
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('invoice_search', "
                  "'idx_invoices_list_order', 'invoice_search_insert', 'invoice_search_update', "
                  "'invoice_search_delete')"),
            5);
  auto same = [&](const std::string& search) {
    SCOPED_TRACE(search);
    auto expected = list_invoices(db, search);
    ASSERT_TRUE(expected) << expected.error();
    const auto rows = paged(search, ListPager::kMatchLimit);
    ASSERT_EQ(rows.size(), expected->size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].id, (*expected)[i].id);
  };
  same("Party 0042");
  ASSERT_TRUE(db.execute("UPDATE invoices SET customer_name = 'Renamed Zqx' WHERE invoice_no = 'INV-000010'"));
  ASSERT_TRUE(db.execute("DELETE FROM invoices WHERE invoice_no = 'SPECIAL-A1'"));
  ASSERT_TRUE(db.execute("INSERT INTO invoices (invoice_no, invoice_date, customer_name) "
                         "VALUES ('NEW-1', '2025-12-31', 'Zqx Party 0042')"));
  for (const char* search : {"Party 0042", "Zqx", "Renamed", "SPECIAL"}) same(search);

  // Changed on both sides of a fill that is half way: the rows it has indexed through their
  // triggers, the rest when it comes to them. Once full, the index holds exactly the table.
  ASSERT_TRUE(step_search_indexes(db, 1'200));
  const int64_t through = count("SELECT done_through FROM search_index_build WHERE name = 'invoice_search'");
  ASSERT_GT(through, 20);
  ASSERT_LT(through, count("SELECT MAX(id) FROM invoices"));
  for (const int64_t id : {int64_t{5}, through, through + 1, through + 300}) {
    ASSERT_TRUE(db.execute("UPDATE invoices SET customer_name = 'Moved Qzw ' || id WHERE id = ?1", id));
  }
  ASSERT_TRUE(db.execute("DELETE FROM invoices WHERE id IN (?1, ?2)", int64_t{7}, through + 2));
  ASSERT_TRUE(finish_search_indexes(db));
  for (const char* search : {"Party 0042", "Zqx", "Qzw", "Moved", "SPECIAL"}) same(search);
  // Rank 1 makes FTS5 compare the index with its table; without it only the index's own
  // structure is checked.
  auto checked = db.exec_batch("INSERT INTO invoice_search(invoice_search, rank) VALUES('integrity-check', 1)");
  EXPECT_TRUE(checked) << checked.error();
}

}  // namespace
}  // namespace qv::test
