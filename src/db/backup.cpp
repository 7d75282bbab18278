#include "db/backup.h"

#include <memory>
#include <string>
#include <system_error>

#include "db/database.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/documents.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNotABackup = "Not a Quorvanest backup.";
constexpr const char* kLiveFile = "This file is the database in use, not a backup.";

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using RawConnection = std::unique_ptr<sqlite3, SqliteCloser>;

// A read-only URI that also marks the file immutable: SQLite then reads the main file alone,
// with no locks and no "-wal"/"-shm" files created beside it, which is exactly what a copy of
// the file will hold.
std::string immutable_uri(const fs::path& p) {
  std::string out = "file:";
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  std::string path = (ec ? p : abs).generic_string();
  if (!path.starts_with('/')) path.insert(0, 1, '/');  // "C:/x" becomes "file:/C:/x"
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == ':';
    if (plain) out += static_cast<char>(c);
    else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "?immutable=1";
}

// The first column of the first row of a query, as text; the reason when there is none.
Result<void> first_text(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return fail(db_error_text(db));
  }
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> st(raw, &sqlite3_finalize);
  int rc = sqlite3_step(raw);
  if (rc == SQLITE_DONE) return fail(kNoRows);
  if (rc != SQLITE_ROW) return fail(db_error_text(db));
  const unsigned char* text = sqlite3_column_text(raw, 0);
  out = text ? reinterpret_cast<const char*>(text) : "";
  return {};
}

// Whether a file holds a sound database of this program: SQLite's quick check passes and a
// business table exists. The error is the reason, for the caller to word.
Result<void> check_book_file(const fs::path& p) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(immutable_uri(p).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  RawConnection db(raw);
  if (rc != SQLITE_OK) return fail(raw ? db_error_text(raw) : std::string(sqlite3_errstr(rc)));
  std::string verdict;
  QV_CHECK(first_text(raw, "PRAGMA quick_check", verdict));
  if (verdict != "ok") return fail(verdict);
  std::string tables;
  QV_CHECK(first_text(raw, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'business'", tables));
  if (tables != "1") return fail("no business table");
  return {};
}

// VACUUM INTO a new file (the path bound, never quoted into the statement), then read it back;
// a copy that fails the check is removed. The error is the bare reason.
Result<void> write_checked_copy(Db& db, const fs::path& target) {
  QV_CHECK(db.execute("VACUUM INTO ?1", target.string()));
  auto checked = check_book_file(target);
  if (!checked) {
    std::error_code ec;
    fs::remove(target, ec);
    return fail("the written copy does not read back: " + checked.error());
  }
  return {};
}

// The current book, kept before a restore replaces it, under a name of its own so that it
// never collides with a backup the user made in the same second.
Result<fs::path> write_safety_copy(Db& db) {
  QV_TRY(folder, backup_folder());
  QV_CHECK(create_folders(folder));
  std::string stamp = format_date_time(now_local(), "%Y%m%d_%H%M%S");
  for (int k = 1;; ++k) {
    fs::path target = folder / ("quorvanest_before_restore_" + stamp + (k > 1 ? "_" + std::to_string(k) : "") + ".db");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    QV_CHECK(write_checked_copy(db, target));
    return target;
  }
}

void remove_companions(const fs::path& live) {
  std::error_code ec;
  fs::remove(live.string() + "-wal", ec);
  fs::remove(live.string() + "-shm", ec);
}

// Moves a prepared copy over the closed database file and opens it with the pragmas and the
// schema procedure. `replaced` tells whether the file at `live` was changed.
Result<void> install_book(Db& db, const fs::path& copy, const fs::path& live, bool& replaced) {
  remove_companions(live);
  auto moved = replace_file(copy, live);
  if (!moved) return fail("Restore copy failed: " + moved.error());
  replaced = true;
  QV_TRY(fresh, Db::open(live.string()));
  auto ready = prepare_connection(fresh);
  if (!ready) {
    fresh.close();
    return fail(ready.error());
  }
  db.swap_connection(fresh);
  return {};
}

// After a failed restore: puts the safety copy back and reopens it; when even that fails and
// the database file was never replaced, reopens the file as it is.
Result<void> reopen_previous(Db& db, const fs::path& safety, const fs::path& live, bool live_replaced) {
  auto copy = copy_to_temp_beside(safety, live);
  if (copy) {
    bool replaced = false;
    auto put_back = install_book(db, *copy, live, replaced);
    std::error_code ec;
    fs::remove(*copy, ec);
    if (put_back) return {};
    live_replaced = live_replaced || replaced;
  }
  if (live_replaced) return fail("could not reopen");
  QV_TRY(fresh, Db::open(live.string()));
  QV_CHECK(prepare_connection(fresh));
  db.swap_connection(fresh);
  return {};
}

// Removes a temporary file when the scope ends (after a rename there is nothing left to remove).
struct TempFile {
  fs::path path;
  ~TempFile() {
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
  }
};

}  // namespace

Result<fs::path> backup_folder() {
  QV_TRY(docs, documents_folder());
  return docs / "Quorvanest" / "backups";
}

Result<fs::path> backup_database(Db& db) {
  QV_TRY(folder, backup_folder());
  QV_CHECK(create_folders(folder));
  fs::path target = folder / format_date_time(now_local(), "quorvanest_backup_%Y%m%d_%H%M%S.db");
  auto written = write_checked_copy(db, target);
  if (!written) return fail("Backup failed: " + written.error());
  return target;
}

Result<void> restore_backup(Db& db, const fs::path& chosen) {
  std::error_code ec;
  auto status = fs::status(chosen, ec);
  if (ec || !fs::exists(status)) return fail("Backup file not found.");
  QV_TRY(live, database_path());
  if (fs::equivalent(chosen, live, ec)) return fail(kLiveFile);

  // The check reads the very bytes that will replace the book, in our own folder.
  auto copied = copy_to_temp_beside(chosen, live);
  if (!copied) return fail("Restore copy failed: " + copied.error());
  TempFile copy{*copied};
  if (!check_book_file(copy.path)) return fail(kNotABackup);

  auto safety = write_safety_copy(db);
  if (!safety) return fail("Could not save a safety copy of the current data: " + safety.error());

  {
    Db previous;
    db.swap_connection(previous);
  }
  bool replaced = false;
  auto installed = install_book(db, copy.path, live, replaced);
  if (installed) return {};

  if (!reopen_previous(db, *safety, live, replaced))
    return fail(installed.error() + " The previous data could not be reopened; it is kept in " + safety->string() +
                ".");
  return fail(installed.error());
}

}  // namespace qv
