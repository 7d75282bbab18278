// An older book's first open (and a restore) fills its search indexes in slices and builds the
// dashboard's date index on a connection of its own; a kill at any moment (a user closing a
// window that seems stuck) leaves a book that opens, goes on with the work, and ends with
// indexes that hold exactly what their tables hold.
#include "db/search_index_build.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <limits>
#include <optional>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>

#include "db/backup.h"
#include "db/database.h"
#include "db/document_lists.h"
#include "db/invoice_list.h"
#include "db/invoices.h"
#include "db/schema.h"
#include "db_fixture.h"
#include "kill_child.h"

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
  // The older book without its order indexes either, opened again as the program opens it.
  void open_older_book() {
    make_older_book();
    drop_order_indexes();
    db.close();
    auto opened = open_database(SearchIndexFill::Later);
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
  }
  // Every order index taken away as well, as a book from before them has none.
  void drop_order_indexes() {
    for (const LaterIndex& index : later_indexes()) ASSERT_TRUE(db.exec_batch("DROP INDEX IF EXISTS " + index.name));
  }
  // The lists with rows read their first page through their order index, not by a sort.
  static void expect_orders_used(Db& book) {
    for (const PagedListSpec* layout : {&dated_invoice_list_spec(), &invoice_list_spec(), all_list_specs().back()}) {
      auto plan = book.query_row("EXPLAIN QUERY PLAN " + make_list_queries(*layout).page_rows,
                                 std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(), 60);
      ASSERT_TRUE(plan) << plan.error();
      EXPECT_NE(plan->col_text(3).value_or("").find(layout->order_index), std::string::npos) << layout->order_index;
    }
  }
  // FTS5's automerge and crisismerge as stored in a search index (its defaults when unset).
  static std::pair<int64_t, int64_t> merging(Db& book, const std::string& fts) {
    auto get = [&](const char* key, int64_t fallback) {
      return book.query_int("SELECT COALESCE((SELECT v FROM " + fts + "_config WHERE k = ?1), ?2)", key, fallback)
          .value_or(-1);
    };
    return {get("automerge", 4), get("crisismerge", 16)};
  }
  static void expect_default_merging(Db& book) {
    for (const PagedListSpec* layout : all_list_specs())
      EXPECT_EQ(merging(book, layout->search_index), (std::pair<int64_t, int64_t>{4, 16})) << layout->search_index;
  }
  // FTS5's own check that an index holds exactly the rows of its table (rank 1 makes it compare
  // the index with the table; without it only the index's own structure is checked).
  void expect_indexes_whole(Db& book) {
    for (const PagedListSpec* layout : all_list_specs()) {
      auto checked = book.exec_batch("INSERT INTO " + layout->search_index + "(" + layout->search_index +
                                     ", rank) VALUES('integrity-check', 1)");
      EXPECT_TRUE(checked) << layout->search_index << ": " << checked.error();
    }
  }
};

// The order indexes an older book of the fixture's rows lacks, in the order they are built:
// the dashboard's, the invoice list's, the expense list's (the other tables hold no rows).
const std::vector<std::string> kOrdersToBuild{"idx_invoices_by_date", "idx_invoices_list_order",
                                              "idx_expenses_list_order"};

// Where a fill starts from: a book from before the indexes, or a backup just restored, whose
// indexes are made from its rows between frames as well.
enum class Start { OlderBook, RestoredBackup };

TEST_F(SearchIndexBuildTest, AKillAtAnyMomentOfTheUpgradeLeavesABookThatOpensAndBuildsAgain) {
  make_older_book();
  // A whole book of the same rows, to restore.
  const std::filesystem::path backup = env.root() / "picked" / "whole.db";
  std::filesystem::create_directories(backup.parent_path());
  ASSERT_TRUE(prepare_connection(db));
  ASSERT_TRUE(db.execute("VACUUM INTO ?1", backup.string()));

  for (const Start start : {Start::OlderBook, Start::RestoredBackup}) {
    SCOPED_TRACE(start == Start::OlderBook ? "an older book" : "a restored backup");
    // Brings the book back to where the upgrade begins.
    auto begin = [&] {
      if (start == Start::OlderBook) {
        drop_indexes();
        drop_order_indexes();
        ASSERT_TRUE(init_schema(db));  // as the first open records what it leaves to do
      } else {
        auto restored = restore_backup(db, backup);
        ASSERT_TRUE(restored) << restored.error();
      }
      ASSERT_LT(search_index_progress(db).value_or(1.0), 1.0);
      ASSERT_EQ(missing_later_indexes(db).value_or(std::vector<std::string>{}), kOrdersToBuild);
      db.close();
    };
    if (!db.is_open()) {
      auto opened = open_database(SearchIndexFill::Later);
      ASSERT_TRUE(opened) << opened.error();
      db = std::move(*opened);
    }
    begin();
    std::mt19937 random(20261215);
    constexpr int kKills = 8;
    int killed_inside = 0;
    // Kills that left order indexes to build, and kills that left only the fill.
    std::array<int, 2> unfinished{};
    for (int k = 0; k < kKills; ++k) {
      const auto status = test::kill_during(
          [](const std::function<void()>& began) {
            auto book = open_database(SearchIndexFill::Later);
            if (!book) ::_exit(2);
            began();
            if (!build_later_indexes(*book)) ::_exit(5);
            for (;;) {
              auto progress = step_search_indexes(*book, 300);
              if (!progress) ::_exit(4);
              if (*progress >= 1.0) ::_exit(0);
            }
          },
          // Every other kill comes within a few milliseconds, among the order index builds.
          std::chrono::milliseconds(std::uniform_int_distribution<int>(k % 2 == 0 ? 0 : 1, k % 2 == 0 ? 5 : 120)(random)));
      ASSERT_TRUE(status) << "the child could not open the book";
      ASSERT_TRUE(WIFSIGNALED(*status) || (WIFEXITED(*status) && WEXITSTATUS(*status) == 0)) << *status;

      // The next start opens the book, the fill stands where a slice last committed.
      auto next = open_database(SearchIndexFill::Later);
      ASSERT_TRUE(next) << next.error();
      auto progress = search_index_progress(*next);
      ASSERT_TRUE(progress) << progress.error();
      auto missing = missing_later_indexes(*next);
      ASSERT_TRUE(missing) << missing.error();
      const bool done = *progress >= 1.0 && missing->empty();
      if (!done) ++unfinished[std::min<std::size_t>(missing->size(), 1)];
      if (WIFSIGNALED(*status) && !done) ++killed_inside;
      db = std::move(*next);
      if (done) {
        expect_indexes_whole(db);
        begin();  // the next round starts again from the beginning
      } else {
        db.close();
      }
    }
    EXPECT_GT(killed_inside, 0) << "no kill landed inside the upgrade";
    EXPECT_GT(unfinished[1], 0) << "no kill landed among the order index builds";

    // The last upgrade runs to its end: every index holds its table, the searches find what
    // LIKE does, and the dashboard's order has its index.
    auto book = open_database();
    ASSERT_TRUE(book) << book.error();
    EXPECT_EQ(search_index_progress(*book).value_or(-1), 1.0);
    EXPECT_EQ(missing_later_indexes(*book).value_or(std::vector<std::string>{"?"}), std::vector<std::string>{});
    expect_orders_used(*book);
    expect_default_merging(*book);
    expect_indexes_whole(*book);
    auto expected = list_invoices(*book, "Party 0042");
    ASSERT_TRUE(expected) << expected.error();
    InvoiceList list = invoice_list("Party 0042");
    ASSERT_TRUE(list.open(*book));
    // The index's candidates are read under the frame's deadline, over as many steps as it takes.
    for (int guard = 0; !list.complete() && guard < 100'000; ++guard)
      ASSERT_TRUE(list.advance(*book, ListPager::kWalkBudget));
    EXPECT_EQ(list.size(), expected->size());
    EXPECT_EQ(list.size(), 40u);
    db = std::move(*book);
  }
}

// The date order index is built off the drawing thread; a stop (the window closing, a restore)
// ends the build at once, even while it waits for the program's own write, and leaves the
// book as it was, to build next time.
TEST_F(SearchIndexBuildTest, TheDateIndexBuildsOnItsOwnConnectionAndAStopLeavesTheBookAsItWas) {
  make_older_book();
  ASSERT_TRUE(db.exec_batch("DROP INDEX " + dated_invoice_list_spec().order_index));
  ASSERT_TRUE(date_index_missing(db).value_or(false));
  const std::string path = database_path()->string();

  // Held by the program's own write, the build waits; the stop ends it.
  ASSERT_TRUE(db.exec_batch("BEGIN IMMEDIATE"));
  {
    IndexBuild build(path, {dated_invoice_list_spec().order_index});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(build.running());
    const auto asked = std::chrono::steady_clock::now();
    build.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
    EXPECT_FALSE(build.running());
  }
  ASSERT_TRUE(db.exec_batch("COMMIT"));
  EXPECT_TRUE(date_index_missing(db).value_or(false));

  // Left alone, it builds the index; the dashboard's order then reads through it.
  {
    IndexBuild build(path, {dated_invoice_list_spec().order_index});
    while (build.running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(date_index_missing(db).value_or(true));
  auto plan = db.query_row("EXPLAIN QUERY PLAN SELECT id FROM invoices ORDER BY " + dated_invoice_list_spec().key +
                           " DESC, id DESC LIMIT 60");
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_NE(plan->col_text(3).value_or("").find(dated_invoice_list_spec().order_index), std::string::npos);
}

// A save made while the build holds the book does not wait for it: the build gives way (rolled
// back) and builds once the program has been quiet. Before, the save waited for the whole build
// and failed "database is locked" past the busy timeout.
TEST_F(SearchIndexBuildTest, ASaveWhileTheDateIndexBuildsGoesFirstAndTheBuildFollows) {
  make_older_book();
  ASSERT_TRUE(db.exec_batch("DROP INDEX " + dated_invoice_list_spec().order_index));
  std::atomic<bool> holding = false;
  int attempts = 0;
  IndexBuild build(database_path()->string(), {dated_invoice_list_spec().order_index}, [&](const std::atomic<bool>& giving_way) {
    // The first attempt keeps the book until a write asks it to give way, or well past any wait.
    if (attempts++ > 0) return;
    holding = true;
    for (int i = 0; i < 10'000 && !giving_way; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (int i = 0; i < 5'000 && !holding; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(holding.load());

  auto txn = Txn::begin(db);
  ASSERT_TRUE(txn) << txn.error();
  ASSERT_TRUE(db.execute("UPDATE invoices SET notes = 'saved meanwhile' WHERE id = 1"));
  ASSERT_TRUE(txn->commit());
  EXPECT_TRUE(build.running());
  EXPECT_TRUE(date_index_missing(db).value_or(false));

  while (build.running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(date_index_missing(db).value_or(true));
  EXPECT_EQ(db.query_int("SELECT notes = 'saved meanwhile' FROM invoices WHERE id = 1").value_or(0), 1);
}

// A write of the program's own that holds the book longer than the build waits for it (a few
// seconds) is a give-way like any other: the build waits for a quiet second and goes on, the
// order index and the search fill alike. Before, the wait ran out, the build ended and both
// were left to the next start.
TEST_F(SearchIndexBuildTest, AWriteThatHoldsTheBookForLongDoesNotEndTheBuild) {
  open_older_book();
  ASSERT_LT(search_index_progress(db).value_or(1.0), 1.0);
  const std::string path = database_path()->string();
  ASSERT_TRUE(db.exec_batch("BEGIN IMMEDIATE"));
  ASSERT_TRUE(db.execute("UPDATE invoices SET notes = 'held for long' WHERE id = 1"));
  IndexBuild orders(path, kOrdersToBuild);
  IndexBuild fill(path, {}, {}, true);
  // Past the build's own wait for the book, with room to spare on a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(7'500));
  EXPECT_TRUE(orders.running());
  EXPECT_TRUE(fill.running());
  ASSERT_TRUE(db.exec_batch("COMMIT"));

  for (int i = 0; i < 60'000 && (orders.running() || fill.running()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(orders.running());
  ASSERT_FALSE(fill.running());
  EXPECT_EQ(missing_later_indexes(db).value_or(std::vector<std::string>{"?"}), std::vector<std::string>{});
  EXPECT_EQ(fill.search_fill(), std::optional<double>(1.0));
  EXPECT_EQ(search_index_progress(db).value_or(0), 1.0);
  expect_indexes_whole(db);
  EXPECT_EQ(db.query_int("SELECT notes = 'held for long' FROM invoices WHERE id = 1").value_or(0), 1);
}

// The build fills the search indexes after the order indexes, on its own thread: a write of the
// program's own meanwhile goes first (the slice or merge step it meets gives way) and reaches
// the index, which ends holding exactly its table's rows, with FTS5's merging set back.
TEST_F(SearchIndexBuildTest, TheBuildFillsTheSearchIndexesAndTheProgramsWritesGoFirst) {
  open_older_book();
  ASSERT_LT(search_index_progress(db).value_or(1.0), 1.0);
  IndexBuild build(database_path()->string(), kOrdersToBuild, {}, true);
  int written = 0;
  for (; written < 40 && build.running(); ++written) {
    auto txn = Txn::begin(db);
    ASSERT_TRUE(txn) << txn.error();
    ASSERT_TRUE(db.execute("INSERT INTO invoices (invoice_no, invoice_date, customer_name, customer_gstin) "
                           "VALUES (?1, '2025-03-01', 'Written Meanwhile', '')",
                           "LATE-" + std::to_string(written)));
    ASSERT_TRUE(txn->commit());
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_GT(written, 0);
  for (int i = 0; i < 60'000 && build.running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(build.running());
  EXPECT_EQ(build.search_fill(), std::optional<double>(1.0));
  EXPECT_EQ(search_index_progress(db).value_or(0), 1.0);
  EXPECT_EQ(missing_later_indexes(db).value_or(std::vector<std::string>{"?"}), std::vector<std::string>{});
  expect_indexes_whole(db);
  expect_default_merging(db);
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM invoice_search WHERE invoice_search MATCH '\"written meanwhile\"'")
                .value_or(-1),
            written);
}

// An older book's open no longer sorts its tables into order indexes before the first frame:
// they are left to the build, which makes them one by one; over a table without rows the open
// makes them at once, as in a new book.
TEST_F(SearchIndexBuildTest, AnOlderBookOpensWithoutItsOrderIndexesAndTheBuildMakesThem) {
  open_older_book();
  EXPECT_EQ(missing_later_indexes(db).value_or(std::vector<std::string>{}), kOrdersToBuild);
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_quotations_list_order'").value_or(0), 1)
      << "an empty table gets its order index at once";

  {
    IndexBuild build(database_path()->string(), kOrdersToBuild);
    while (build.running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const std::string& name : kOrdersToBuild) EXPECT_FALSE(index_build_pending(name)) << name;
  }
  EXPECT_EQ(missing_later_indexes(db).value_or(std::vector<std::string>{"?"}), std::vector<std::string>{});
  expect_orders_used(db);
}

// While a list's order index is being built the list waits for it: it reads no rows (which
// would sort the whole table) and says so; a search waits the same way. Once the index is
// there, the list's next step reads it in order.
TEST_F(SearchIndexBuildTest, AListWaitsForItsOrderIndexWhileTheBuildMakesIt) {
  make_older_book();
  drop_order_indexes();
  ASSERT_TRUE(init_schema(db));
  std::atomic<bool> holding = false, release = false;
  IndexBuild build(database_path()->string(), {invoice_list_spec().order_index},
                   [&](const std::atomic<bool>&) {
                     holding = true;
                     while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                   });
  for (int i = 0; i < 5'000 && !holding; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(holding.load());

  InvoiceList all = invoice_list(""), searched = invoice_list("Party 0042");
  for (InvoiceList* list : {&all, &searched}) {
    ASSERT_TRUE(list->open(db));
    EXPECT_TRUE(list->waiting_for_order());
    EXPECT_FALSE(list->complete());
    EXPECT_EQ(list->size(), 0u);
    ASSERT_TRUE(list->advance(db, ListPager::kWalkBudget));
    EXPECT_TRUE(list->waiting_for_order()) << "still waiting while the index is built";
  }
  // A list in another order does not wait.
  ExpenseList expenses = expense_list("");
  ASSERT_TRUE(expenses.open(db));
  EXPECT_FALSE(expenses.waiting_for_order());

  release = true;
  while (build.running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (InvoiceList* list : {&all, &searched}) {
    ASSERT_TRUE(list->advance(db, ListPager::kWalkBudget));
    EXPECT_FALSE(list->waiting_for_order());
  }
  EXPECT_EQ(all.size(), 20000u);
  auto first = all.row(db, 0);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ((*first)->invoice_no, "INV-20000");
  while (!searched.complete()) ASSERT_TRUE(searched.advance(db, ListPager::kWalkBudget));
  EXPECT_EQ(searched.size(), 40u);
}

// While an index fills, FTS5 merges nothing inside a slice (automerge off, crisis merges put
// far off): the merging is done in steps of its own between slices. Both settings are stored in
// the index, so they come back to FTS5's defaults with the slice that ends the fill, and at an
// open that finds them left so with no fill going on (as a kill could leave an older build's).
TEST_F(SearchIndexBuildTest, AFillMergesInStepsOfItsOwnAndSetsFts5sMergingBack) {
  make_older_book();
  ASSERT_TRUE(init_schema(db));
  EXPECT_EQ(merging(db, "invoice_search"), (std::pair<int64_t, int64_t>{0, 1000}));
  EXPECT_EQ(merging(db, "expense_search"), (std::pair<int64_t, int64_t>{0, 1000}));
  EXPECT_EQ(merging(db, "quotation_search"), (std::pair<int64_t, int64_t>{4, 16})) << "nothing to fill";

  // Slices alone leave their segments unmerged; the merge steps then find work.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(step_search_indexes(db, 300));
  auto merged = merge_search_indexes(db, 8);
  ASSERT_TRUE(merged) << merged.error();
  EXPECT_TRUE(*merged);
  int steps = 1;
  while (merge_search_indexes(db, 8).value_or(false) && steps < 1'000) ++steps;
  EXPECT_GT(steps, 1) << "the merging comes in small steps";
  EXPECT_FALSE(merge_search_indexes(db, 8).value_or(true));

  ASSERT_TRUE(finish_search_indexes(db));
  EXPECT_EQ(search_index_progress(db).value_or(0), 1.0);
  expect_default_merging(db);
  expect_indexes_whole(db);

  // Left off with no fill to do: the next open sets them back.
  ASSERT_TRUE(db.exec_batch("INSERT INTO invoice_search(invoice_search, rank) VALUES ('automerge', 0); "
                            "INSERT INTO invoice_search(invoice_search, rank) VALUES ('crisismerge', 1000);"));
  db.close();
  auto opened = open_database(SearchIndexFill::Later);
  ASSERT_TRUE(opened) << opened.error();
  expect_default_merging(*opened);
  db = std::move(*opened);
}

}  // namespace
}  // namespace qv::test
