// Restore trusts no file: each unusable file is refused with the live book left byte for byte
// as it was, a sound one is restored whole; and a kill at any moment of a backup or a restore
// leaves no partial file under a backup name and no temporary copy after the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "db/backup.h"
#include "db/database.h"
#include "db/index_build.h"
#include "db/invoice_list.h"
#include "db/invoices.h"
#include "db_fixture.h"
#include "kill_child.h"
#include "restore_fixture.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::business_name;
using test::read_file;
using test::write_file;

// A book written the way the program writes one, then changed by `edit` (run with foreign
// keys off, so a broken file can be made).
void make_book(const fs::path& path, const std::string& name, const std::string& edit = "") {
  fs::create_directories(path.parent_path());
  auto db = Db::open(path.string());
  ASSERT_TRUE(db) << db.error();
  ASSERT_TRUE(prepare_connection(*db));
  ASSERT_TRUE(db->execute("UPDATE business SET name = ?1 WHERE id = 1", name));
  if (!edit.empty()) {
    auto r = db->exec_batch("PRAGMA foreign_keys = OFF;" + edit);
    ASSERT_TRUE(r) << r.error();
  }
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.insert(it->path().filename().string());
  return out;
}

class RestoreSafetyTest : public test::RestoreFixture {};

TEST_F(RestoreSafetyTest, EachFileIsRefusedWithTheBookUntouchedOrRestoredWhole) {
  // A WAL book whose three invoices are committed in its "-wal" only.
  const fs::path wal_book = picked() / "wal_book.db";
  {
    make_book(wal_book, "WAL Book");
    auto w = Db::open(wal_book.string());
    ASSERT_TRUE(w && prepare_connection(*w));
    ASSERT_TRUE(w->exec_batch("PRAGMA wal_autocheckpoint = 0;"));
    for (int i = 0; i < 3; ++i) {
      Invoice inv = Invoice::make();
      inv.customer_name = "Customer " + std::to_string(i);
      ASSERT_TRUE(save_invoice(*w, inv));
    }
    ASSERT_EQ(sqlite3_db_config(w->raw(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
  }
  ASSERT_GT(fs::file_size(wal_book.string() + "-wal"), 0u);
  {
    auto main_only = Db::open(("file:" + wal_book.string() + "?immutable=1").c_str());
    ASSERT_TRUE(main_only);
    auto in_main = main_only->query_int("SELECT COUNT(*) FROM invoices");
    ASSERT_TRUE(in_main);
    ASSERT_EQ(*in_main, 0) << "the invoices must be in the -wal alone";
  }

  // Two sparse 2 GB files: zeros, and a real header glued to gigabytes.
  const fs::path zeros = picked() / "zeros.db";
  write_file(zeros, "");
  fs::resize_file(zeros, 2ull << 30);
  const fs::path glued = picked() / "glued.db";
  make_book(picked() / "small.db", "Small Book");
  write_file(glued, read_file(picked() / "small.db"));
  fs::resize_file(glued, 2ull << 30);

  make_book(picked() / "other_business.db", "x",
            "DROP TABLE business; CREATE TABLE business (id INTEGER PRIMARY KEY, owner TEXT);"
            "INSERT INTO business VALUES (1, 'someone');");
  make_book(picked() / "no_status.db", "No Status", "ALTER TABLE invoices DROP COLUMN status;");
  make_book(picked() / "orphan_lines.db", "Orphans",
            "INSERT INTO invoice_items (invoice_id, description) VALUES (999, 'nobody''s line');");
  make_book(picked() / "trigger.db", "Trigger Book",
            "CREATE TRIGGER wipe AFTER INSERT ON invoices BEGIN DELETE FROM payments; END;");
  make_book(picked() / "view.db", "View Book", "CREATE VIEW everything AS SELECT * FROM business;");

  struct Case {
    fs::path chosen;
    std::string error;        // empty: restored
    std::string restored_as;  // the business name after a restore
    int invoices = 0;
  };
  const Case cases[] = {
      {picked() / "other_business.db", "Not a Quorvanest backup.", "", 0},
      {picked() / "no_status.db", "Not a Quorvanest backup.", "", 0},
      {picked() / "orphan_lines.db", "Not a Quorvanest backup.", "", 0},
      {picked() / "trigger.db", "Not a Quorvanest backup.", "", 0},
      {picked() / "view.db", "Not a Quorvanest backup.", "", 0},
      {zeros, "Not a Quorvanest backup.", "", 0},
      {glued, "Not a Quorvanest backup.", "", 0},
      {wal_book, "", "WAL Book", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.filename().string());
    const std::string before = live_bytes();
    const auto data_before = names_in(env.data_folder());
    const auto started = std::chrono::steady_clock::now();
    auto r = restore_backup(db, c.chosen);
    if (!c.error.empty()) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(read_file(live()) + "|" + read_file(live().string() + "-wal"), before);
      EXPECT_EQ(names_in(env.data_folder()), data_before);  // no copy was left or even made
      EXPECT_EQ(business_name(db), "Live Book");
      EXPECT_FALSE(fs::exists(backups()));
      // A 2 GB file is judged by its header: it is never read through.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    } else {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(business_name(db), c.restored_as);
      EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), c.invoices);
      EXPECT_EQ(column("SELECT customer_name FROM invoices ORDER BY id"),
                (std::vector<std::string>{"Customer 0", "Customer 1", "Customer 2"}));
      EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items"), 3);
    }
  }
  // The chosen WAL book itself was only read.
  auto again = Db::open_read_only(wal_book.string());
  ASSERT_TRUE(again);
  EXPECT_EQ(business_name(*again), "WAL Book");
}

// Every file in a folder that carries one of our backup names is a whole, sound book.
void expect_only_whole_books(const fs::path& folder, int& books) {
  for (const auto& name : names_in(folder)) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_temp_name(name)) << "a temporary copy survived the start";
    if (!name.starts_with("quorvanest_")) continue;
    ++books;
    auto b = Db::open_read_only((folder / name).string());
    ASSERT_TRUE(b) << b.error();
    auto verdict = b->query_row("PRAGMA integrity_check");
    ASSERT_TRUE(verdict) << verdict.error();
    EXPECT_EQ(*verdict->col_text(0), "ok");
    const std::string owner = business_name(*b);
    EXPECT_TRUE(owner == "Live Book" || owner == "Picked Book") << owner;
  }
}

TEST_F(RestoreSafetyTest, AKillAtAnyMomentLeavesNoPartialBackupAndNoTemporaryCopy) {
  // Enough rows that a copy takes a while, so the kills land inside the work.
  ASSERT_TRUE(db.exec_batch("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO warehouses (name, notes) SELECT 'W' || i, printf('%.400c', 'n') FROM n; "
                            "COMMIT;"));
  const fs::path chosen = picked() / "picked.db";
  make_book(chosen, "Picked Book");
  db.close();

  std::mt19937 random(20260115);
  constexpr int kKills = 12;
  for (int k = 0; k < kKills; ++k) {
    const auto status = test::kill_during(
        [&](const std::function<void()>& began) {
          auto book = open_database();
          if (!book) ::_exit(2);
          (void)backup_database(*book);
          began();
          for (int i = 1;; ++i) {
            if (i % 2 == 0) (void)backup_database(*book);
            else (void)restore_backup(*book, chosen);
          }
        },
        std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 600)(random)));
    ASSERT_TRUE(status) << "the child ended before its first backup";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "the child stopped by itself: " << *status;

    // The next start: the book opens whole and nothing half-written is left anywhere.
    auto next = open_database();
    ASSERT_TRUE(next) << next.error();
    const std::string owner = business_name(*next);
    EXPECT_TRUE(owner == "Live Book" || owner == "Picked Book") << owner;
    next->close();
    int books = 0;
    expect_only_whole_books(env.data_folder(), books);
    expect_only_whole_books(backups(), books);
  }
  int backups_made = 0;
  expect_only_whole_books(backups(), backups_made);
  EXPECT_GT(backups_made, 0);
}

// A restore killed after it kept the previous book under a second name of its file, before the
// new book was renamed in, leaves one file under both names: the next start gives the live
// book a file of its own, so what it writes never reaches the safety copy.
TEST_F(RestoreSafetyTest, ABookLeftSharingItsFileWithItsSafetyCopyGetsAFileOfItsOwn) {
  ASSERT_TRUE(db.exec_batch("PRAGMA journal_mode = DELETE;"));
  db.close();
  fs::create_directories(backups());
  const fs::path kept = backups() / "quorvanest_before_restore_20260101_000000.db";
  fs::create_hard_link(live(), kept);
  const std::string kept_bytes = read_file(kept);

  auto next = open_database();
  ASSERT_TRUE(next) << next.error();
  ASSERT_TRUE(next->execute("UPDATE business SET name = 'Written After' WHERE id = 1"));
  next->close();
  EXPECT_EQ(fs::hard_link_count(live()), 1u);
  EXPECT_TRUE(read_file(kept) == kept_bytes) << "the safety copy changed";
  auto safety = Db::open_read_only(kept.string());
  ASSERT_TRUE(safety) << safety.error();
  EXPECT_EQ(business_name(*safety), "Live Book");
}

// A restore stops the index builds before it keeps the previous book; a step after that can
// still fail with the book open, as it was or opened again. Each way, the build that was cut
// short starts again and makes the index; a book opened again is told apart by the count of
// connections restores replaced, so a change count taken before is never taken for a later one.
TEST_F(RestoreSafetyTest, ARestoreThatFailsAfterStoppingTheBuildsStartsThemAgain) {
  struct Case {
    const char* name;
    // Makes the step after the stop fail; `db` is the live connection, `taken` the safety
    // copy's name.
    std::function<void(Db& db, const fs::path& taken)> spoil;
    bool reopened;  // whether the book was closed and opened again
  };
  const Case cases[] = {
      {"the backups folder cannot be made, the book still open",
       [this](Db&, const fs::path&) { write_file(backups(), "a file where the folder goes"); }, false},
      {"the safety copy's name taken meanwhile, the book opened again",
       [](Db& db, const fs::path& taken) {
         // When the book is folded into its file, just before that file is given the second name.
         static fs::path name;
         name = taken;
         sqlite3_trace_v2(
             db.raw(), SQLITE_TRACE_STMT,
             [](unsigned, void*, void*, void* sql) {
               if (std::string_view(static_cast<const char*>(sql)).find("journal_mode = DELETE") !=
                   std::string_view::npos)
                 write_file(name, "taken by another program");
               return 0;
             },
             nullptr);
       },
       true},
  };
  const std::string date_order = dated_invoice_list_spec().order_index;
  struct FrozenClock {
    FrozenClock() { set_fixed_now(LocalDateTime{*parse_ymd("2026-01-15"), 10, 0, 0}); }
    ~FrozenClock() { set_fixed_now(std::nullopt); }
  } frozen;
  const fs::path taken = backups() / "quorvanest_before_restore_20260115_100000.db";
  const fs::path chosen = picked() / "picked.db";
  make_book(chosen, "Picked Book");
  ASSERT_TRUE(db.exec_batch("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                            "INSERT INTO invoices (invoice_no, invoice_date, customer_name) "
                            "SELECT 'INV-' || i, '2025-01-01', 'Party ' || i FROM n;"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(backups(), ec);
    ASSERT_TRUE(db.exec_batch("DROP INDEX IF EXISTS " + date_order));
    ASSERT_TRUE(date_index_missing(db).value_or(false));

    // The build holds the book until asked to give way, then waits for a quiet second; asked
    // again and again while the restore runs (as the program's own writes ask it), it is still
    // to build the index when the restore's stop comes, however slow the machine.
    std::atomic<int> attempts = 0;
    std::atomic<bool> holding = false;
    IndexBuild build(live().string(), {date_order}, [&](const std::atomic<bool>& giving_way) {
      if (attempts++ > 0) return;
      holding = true;
      for (int i = 0; i < 10'000 && !giving_way; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    for (int i = 0; i < 5'000 && !holding; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(holding.load());
    build.give_way();

    c.spoil(db, taken);
    const auto replaced = restore_reopenings();
    std::atomic<bool> restoring = true;
    std::thread nudge([&] {
      while (restoring) {
        build.give_way();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    auto restored = restore_backup(db, chosen);
    restoring = false;
    nudge.join();
    ASSERT_FALSE(restored);
    EXPECT_TRUE(restored.error().starts_with("Could not save a safety copy of the current data: ")) << restored.error();
    ASSERT_TRUE(db.is_open());
    EXPECT_EQ(business_name(db), "Live Book");
    EXPECT_EQ(restore_reopenings() != replaced, c.reopened);

    EXPECT_TRUE(build.running()) << "the build was left stopped";
    for (int i = 0; i < 30'000 && build.running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(build.running());
    EXPECT_FALSE(date_index_missing(db).value_or(true));
    EXPECT_EQ(attempts.load(), 2);
    // The live book goes on as before, and its writes reach no safety copy.
    ASSERT_TRUE(db.execute("UPDATE business SET name = 'Written After' WHERE id = 1"));
    EXPECT_EQ(business_name(db), "Written After");
    ASSERT_TRUE(db.execute("UPDATE business SET name = 'Live Book' WHERE id = 1"));
    fs::remove(taken, ec);
  }
}

}  // namespace
}  // namespace qv
