/*
 * Tests backing up and restoring the live book. backup_database copies the open database into a
 * Quorvanest/backups folder and names the copy from the clock. That folder sits under the user's
 * Documents folder, or under the temp folder when there is no Documents folder. The tests freeze
 * the clock with set_fixed_now and clear it again at the end. restore_backup checks the chosen
 * file and refuses anything that is not a usable book. Otherwise it keeps the current book as a
 * before_restore safety copy, swaps the chosen file in and brings an older layout up to date. Each
 * check reads back business names and folder listings to prove what was and was not written.
 */
#include "db/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "db/database.h"
#include "db/schema.h"
#include "db_fixture.h"
#include "platform/clock.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::business_name;
using test::read_file;
using test::TempEnv;
using test::write_file;

// The frozen instant that every expected file name below is built from; tests that set it clear it
// again so later tests get a running clock.
const LocalDateTime kFrozen{2025y / 1 / 31, 17, 45, 2};
// The expected backup name: the prefix, then kFrozen's date and time written as digits in the
// YYYYMMDD_HHMMSS form.
constexpr const char* kBackupName = "quorvanest_backup_20250131_174502.db";

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  // The error_code overloads make a missing or unreadable folder give an empty set instead of
  // throwing, and the loop stops at the first error.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.insert(it->path().filename().string());
  return out;
}

// A book written the way the program writes one, under the given business name.
void make_book(const fs::path& path, const std::string& name) {
  // A failing ASSERT here only returns from this helper, so the calling test carries on after it.
  fs::create_directories(path.parent_path());
  auto db = Db::open(path.string());
  ASSERT_TRUE(db) << db.error();
  // Brings the new file to the program's layout, so row 1 and the warehouses table exist for the
  // writes that follow.
  ASSERT_TRUE(prepare_connection(*db));
  ASSERT_TRUE(db->execute("UPDATE business SET name = ?1 WHERE id = 1", name));
}

// Each case sets the environment up differently: the folder must follow HOME, a user-dirs entry or
// an odd path, or fall back to TMPDIR.
TEST(Backup, IsNamedByTheClockInTheBackupsFolder) {
  struct Case {
    const char* name;
    std::function<fs::path(TempEnv&)> arrange;  // sets the environment up; returns the expected folder
  };
  const Case cases[] = {
      {"Documents under home", [](TempEnv& env) { return env.root() / "home" / "Documents"; }},
      {"user-dirs entry",
       [](TempEnv& env) {
         // $HOME in the user-dirs entry is expanded, so Papers under the test home takes the place
         // of Documents.
         write_file(env.root() / "home" / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
         return env.root() / "home" / "Papers";
       }},
      {"apostrophe in the path",
       [](TempEnv& env) {
         fs::path home = env.root() / "d'souza's home";
         fs::create_directories(home);
         env.set_env("HOME", home.string());
         return home / "Documents";
       }},
      {"no Documents folder",
       [](TempEnv& env) {
         // With HOME and XDG_CONFIG_HOME unset there is no Documents folder to find, so the backup
         // must land in TMPDIR.
         env.set_env("HOME", std::nullopt);
         env.set_env("XDG_CONFIG_HOME", std::nullopt);
         fs::path tmp = env.root() / "tmp";
         fs::create_directories(tmp);
         env.set_env("TMPDIR", tmp.string());
         return tmp;
       }},
  };
  // The clock is frozen once for all cases, and each case builds a fresh TempEnv so no case sees
  // another's files.
  set_fixed_now(kFrozen);
  for (const auto& c : cases) {
    TempEnv env;
    auto opened = open_database();
    ASSERT_TRUE(opened) << opened.error();
    Db db = std::move(*opened);
    // A changed name proves the copy holds the live contents rather than a newly seeded book.
    ASSERT_TRUE(db.execute("UPDATE business SET name = 'Live Book' WHERE id = 1"));
    fs::path folder = c.arrange(env) / "Quorvanest" / "backups";

    auto path = backup_database(db);
    ASSERT_TRUE(path) << c.name << ": " << path.error();
    EXPECT_EQ(*path, folder / kBackupName) << c.name;
    auto copy = Db::open_read_only(path->string());
    ASSERT_TRUE(copy) << c.name;
    EXPECT_EQ(business_name(*copy), "Live Book") << c.name;
    // Exactly one file in the folder means no temporary or journal file is left beside the backup.
    EXPECT_EQ(names_in(folder), std::set<std::string>{kBackupName}) << c.name;
  }
  set_fixed_now(std::nullopt);
}

TEST(Backup, ASecondBackupInTheSameSecondFailsAndKeepsTheFirst) {
  TempEnv env;
  set_fixed_now(kFrozen);
  auto opened = open_database();
  ASSERT_TRUE(opened) << opened.error();
  auto first = backup_database(*opened);
  ASSERT_TRUE(first) << first.error();
  std::string bytes = read_file(*first);
  // The same frozen second gives the same name, so this call must refuse rather than overwrite,
  // and the first file's bytes must stay unchanged.
  auto second = backup_database(*opened);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "Backup failed: output file already exists");
  EXPECT_EQ(read_file(*first), bytes);
  set_fixed_now(std::nullopt);
}

// The live book gets a distinctive name and a second warehouse, so a restore or a refusal shows in
// the data; the clock is frozen before the base SetUp so the base fixture already sees it.
class RestoreTest : public test::DbTest {
 protected:
  void SetUp() override {
    set_fixed_now(kFrozen);
    DbTest::SetUp();
    ASSERT_TRUE(db.execute("UPDATE business SET name = 'Live Book' WHERE id = 1"));
    ASSERT_TRUE(db.execute("INSERT INTO warehouses (name, is_default, notes) VALUES ('Second', 0, '')"));
  }
  void TearDown() override { set_fixed_now(std::nullopt); }

  fs::path live() { return env.data_folder() / "quorvanest.db"; }
  // The backups folder under the TempEnv's default home, as in the first backup case.
  fs::path backups() { return env.root() / "home" / "Documents" / "Quorvanest" / "backups"; }
  // The data folder without SQLite's own companion files.
  std::set<std::string> data_files() {
    std::set<std::string> out;
    // WAL and SHM files come and go with the open connection, so only the other files count.
    for (const auto& n : names_in(env.data_folder()))
      if (n != "quorvanest.db-wal" && n != "quorvanest.db-shm") out.insert(n);
    return out;
  }
  // The live book is still the one from SetUp, open, and takes writes.
  void expect_live_book_intact(const std::string& label) {
    EXPECT_EQ(business_name(db), "Live Book") << label;
    EXPECT_EQ(column("SELECT name FROM warehouses ORDER BY id"), (std::vector<std::string>{"Main", "Second"})) << label;
    EXPECT_TRUE(db.execute("UPDATE business SET gstin = '' WHERE id = 1")) << label;
    // No leftover temporary, renamed or copied file may sit beside the live book.
    EXPECT_EQ(data_files(), std::set<std::string>{"quorvanest.db"}) << label;
  }
};

TEST_F(RestoreTest, AnOlderBookGainsTheCurrentLayoutAndThePreviousOneIsKept) {
  // A hand-built book with only the early business columns and no other tables; the restore must
  // add everything else.
  fs::path old = env.root() / "picked" / "old.db";
  {
    fs::create_directories(old.parent_path());
    auto o = Db::open(old.string());
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->exec_batch(
        "CREATE TABLE business (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL DEFAULT 'My Business',"
        " gstin TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '',"
        " state_code TEXT NOT NULL DEFAULT '', state_name TEXT NOT NULL DEFAULT '', pincode TEXT NOT NULL DEFAULT '',"
        " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', bank_name TEXT NOT NULL DEFAULT '',"
        " bank_account TEXT NOT NULL DEFAULT '', bank_ifsc TEXT NOT NULL DEFAULT '',"
        " invoice_prefix TEXT NOT NULL DEFAULT 'INV', next_invoice_no INTEGER NOT NULL DEFAULT 1);"
        "INSERT INTO business (id, name, next_invoice_no) VALUES (1, 'Old Book', 17);"));
  }
  // A backup made in the same second does not stand in the safety copy's way.
  ASSERT_TRUE(backup_database(db));

  // The safety copy takes a before_restore name, so it does not clash with the backup made just
  // above in the same second.
  auto restored = restore_backup(db, old);
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(business_name(db), "Old Book");
  // In SQLite, || with NULL gives NULL, so "|17|DC" shows three things: logo_path was added as
  // empty text, the counter 17 was kept, and dc_prefix was added with "DC".
  EXPECT_EQ(column("SELECT logo_path || '|' || next_invoice_no || '|' || dc_prefix FROM business"),
            std::vector<std::string>{"|17|DC"});
  // The missing warehouses table is created holding only Main; the live book's Second does not
  // carry over.
  EXPECT_EQ(column("SELECT name FROM warehouses"), std::vector<std::string>{"Main"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_attachments"), 0);
  EXPECT_EQ(data_files(), std::set<std::string>{"quorvanest.db"});
  // Reopening from disk proves the restored book now sits at the live path.
  auto reopened = open_database();
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_EQ(business_name(*reopened), "Old Book");

  // The book that was replaced waits in the backups folder; a second restore keeps its own.
  auto safety = Db::open_read_only((backups() / "quorvanest_before_restore_20250131_174502.db").string());
  ASSERT_TRUE(safety) << safety.error();
  EXPECT_EQ(business_name(*safety), "Live Book");
  // This restore makes a second safety copy in the same second, so that copy gets the _2 suffix
  // instead of replacing the first one.
  ASSERT_TRUE(restore_backup(db, backups() / kBackupName));
  EXPECT_EQ(business_name(db), "Live Book");
  EXPECT_EQ(names_in(backups()), (std::set<std::string>{kBackupName, "quorvanest_before_restore_20250131_174502.db",
                                                        "quorvanest_before_restore_20250131_174502_2.db"}));
}

// Each bad pick must give its own message and leave the live book untouched, checked after every
// case.
TEST_F(RestoreTest, RefusesWhatIsNotABackupAndLeavesTheBookAlone) {
  fs::path picked = env.root() / "picked";
  write_file(picked / "notes.txt", "This is not a database.\n");
  fs::path full = picked / "full.db";
  make_book(full, "Other Book");
  {
    auto f = Db::open(full.string());
    ASSERT_TRUE(f);
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(f->execute("INSERT INTO warehouses (name, notes) VALUES (?1, ?2)", "W" + std::to_string(i),
                             std::string(300, 'n')));
  }
  std::string bytes = read_file(full);
  // The file is over 16384 bytes, so the half kept still has a full header and the refusal cannot
  // rest on the header alone.
  ASSERT_GT(bytes.size(), 16384u);
  write_file(picked / "truncated.db", bytes.substr(0, bytes.size() / 2));
  {
    auto o = Db::open((picked / "other_program.db").string());
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->exec_batch("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('x');"));
  }
  write_file(picked / "empty.db", "");
  // A newer release's backup (one layout version up, nothing else changed) and one with a
  // version no release writes: rebuilding either would drop what this build does not know.
  for (const auto& [name, version] : {std::pair{"newer.db", kSchemaVersion + 1}, std::pair{"negative.db", int64_t{-1}}}) {
    make_book(picked / name, "Other Book");
    auto o = Db::open((picked / name).string());
    ASSERT_TRUE(o);
    // user_version is the layout version that the restore compares with kSchemaVersion.
    ASSERT_TRUE(o->exec_batch("PRAGMA user_version = " + std::to_string(version)));
  }
  // A symlink to the live file must be recognised as the live file, not by the text of its path.
  fs::create_symlink(live(), picked / "link_to_live.db");
  // A directory named like a book passes the earlier checks and is reported by the copy step with
  // the system's error text.
  fs::create_directories(picked / "folder.db");

  struct Case {
    fs::path chosen;
    std::string error;
  };
  const Case cases[] = {
      {picked / "notes.txt", "Not a Quorvanest backup."},
      {picked / "truncated.db", "Not a Quorvanest backup."},
      {picked / "other_program.db", "Not a Quorvanest backup."},
      {picked / "empty.db", "Not a Quorvanest backup."},
      {picked / "newer.db", "This backup has layout version " + std::to_string(kSchemaVersion + 1) +
                                " from a newer Quorvanest; this one reads up to version " +
                                std::to_string(kSchemaVersion) + "."},
      {picked / "negative.db", "This backup has an unknown layout version -1."},
      {live(), "This file is the database in use, not a backup."},
      {picked / "link_to_live.db", "This file is the database in use, not a backup."},
      {picked / "missing.db", "Backup file not found."},
      {picked / "folder.db", "Restore copy failed: Is a directory"},
  };
  for (const auto& c : cases) {
    auto r = restore_backup(db, c.chosen);
    ASSERT_FALSE(r) << c.chosen;
    EXPECT_EQ(r.error(), c.error) << c.chosen;
    expect_live_book_intact(c.chosen.filename().string());
  }
  // Refused before the safety copy: nothing was written anywhere.
  EXPECT_FALSE(fs::exists(backups()));
  // The restore only read the chosen file; full.db is unchanged.
  EXPECT_EQ(read_file(full), bytes);
}

TEST_F(RestoreTest, ABookWithATriggerOfItsOwnIsRefusedBeforeTheClose) {
  // A sound file with a business table whose trigger would make the schema step fail once it
  // were the live book: a trigger the program did not create is refused before the live book
  // is closed.
  fs::path trap = env.root() / "picked" / "trap.db";
  make_book(trap, "Trap Book");
  {
    auto t = Db::open(trap.string());
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->exec_batch("DELETE FROM warehouses;"
                              "CREATE TRIGGER no_warehouses BEFORE INSERT ON warehouses"
                              " BEGIN SELECT RAISE(ABORT, 'warehouses are locked'); END;"));
  }
  auto r = restore_backup(db, trap);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Not a Quorvanest backup.");
  expect_live_book_intact("after a refused restore");
  EXPECT_FALSE(fs::exists(backups()));
  // Reopening from disk confirms the file at the live path still holds the live book.
  auto reopened = open_database();
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_EQ(business_name(*reopened), "Live Book");
}

}  // namespace
}  // namespace qv
