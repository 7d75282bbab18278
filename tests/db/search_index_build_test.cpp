// An older book's first open fills its search indexes in slices; a kill at any moment of the
// fill (a user closing a window that seems stuck) leaves a book that opens, goes on with the
// fill, and ends with indexes that hold exactly what their tables hold.
#include "db/search_index_build.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "db/database.h"
#include "db/document_lists.h"
#include "db/invoice_list.h"
#include "db/invoices.h"
#include "db_fixture.h"

namespace qv::test {
namespace {

class SearchIndexBuildTest : public DbTest {
 protected:
  // Rows in two lists, written as the program writes them, then the lists' indexes taken away
  // as a book from before them has none.
  void make_older_book() {
    ASSERT_TRUE(db.exec_batch(
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO invoices (invoice_no, invoice_date, customer_name, customer_gstin) "
        "SELECT 'INV-' || i, '2025-01-01', 'Party ' || printf('%04d', i % 500), '' FROM n; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO expenses (expense_date, category, vendor_name) SELECT '2025-02-01', 'Rent', 'Party ' || i FROM n; "
        "COMMIT;"));
    drop_indexes();
  }
  void drop_indexes() {
    for (const PagedListSpec* layout : all_list_specs()) {
      const std::string& fts = layout->search_index;
      ASSERT_TRUE(db.exec_batch("DROP TABLE IF EXISTS " + fts + "; DROP TRIGGER IF EXISTS " + fts +
                                "_insert; DROP TRIGGER IF EXISTS " + fts + "_update; DROP TRIGGER IF EXISTS " + fts +
                                "_delete;"));
    }
    ASSERT_TRUE(db.exec_batch("DROP TABLE IF EXISTS search_index_build"));
  }
  // FTS5's own check that an index holds exactly the rows of its table.
  void expect_indexes_whole(Db& book) {
    for (const PagedListSpec* layout : all_list_specs()) {
      auto checked = book.exec_batch("INSERT INTO " + layout->search_index + "(" + layout->search_index +
                                     ") VALUES('integrity-check')");
      EXPECT_TRUE(checked) << layout->search_index << ": " << checked.error();
    }
  }
};

TEST_F(SearchIndexBuildTest, AKillAtAnyMomentOfTheFillLeavesABookThatOpensAndFillsAgain) {
  make_older_book();
  db.close();
  std::mt19937 random(20261215);
  constexpr int kKills = 8;
  int killed_inside = 0;
  for (int k = 0; k < kKills; ++k) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      auto book = open_database(SearchIndexFill::Later);
      if (!book) ::_exit(2);
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
      ::close(ready[1]);
      for (;;) {
        auto progress = step_search_indexes(*book, 300);
        if (!progress) ::_exit(4);
        if (*progress >= 1.0) ::_exit(0);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ASSERT_EQ(got, 1) << "the child could not open the book";
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 120)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

    // The next start opens the book, the fill stands where a slice last committed.
    auto next = open_database(SearchIndexFill::Later);
    ASSERT_TRUE(next) << next.error();
    auto progress = search_index_progress(*next);
    ASSERT_TRUE(progress) << progress.error();
    if (WIFSIGNALED(status) && *progress < 1.0) ++killed_inside;
    if (*progress >= 1.0) {
      expect_indexes_whole(*next);
      db = std::move(*next);
      drop_indexes();  // the next round starts again from an older book
      db.close();
    }
  }
  EXPECT_GT(killed_inside, 0) << "no kill landed inside the fill";

  // The last fill runs to its end: every index holds its table, the searches find what LIKE does.
  auto book = open_database();
  ASSERT_TRUE(book) << book.error();
  EXPECT_EQ(search_index_progress(*book).value_or(-1), 1.0);
  expect_indexes_whole(*book);
  auto expected = list_invoices(*book, "Party 0042");
  ASSERT_TRUE(expected) << expected.error();
  InvoiceList list = invoice_list("Party 0042");
  ASSERT_TRUE(list.open(*book));
  EXPECT_EQ(list.size(), expected->size());
  EXPECT_EQ(list.size(), 40u);
}

}  // namespace
}  // namespace qv::test
