#include "db/backup.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "db/database.h"
#include "db/schema.h"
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

// Removes a temporary database with whatever companions SQLite left beside it.
void remove_with_companions(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
  for (const char* tail : {"-wal", "-shm", "-journal"}) fs::remove(p.string() + tail, ec);
}

constexpr const char* kExists = "output file already exists";

// VACUUM INTO a temporary name beside the target (the path bound, never quoted into the
// statement), read the copy back, flush it, and only then give it the target's name, which
// must still be free, and flush the folder: a kill at any moment leaves either no file under
// the target's name or a complete, checked one. The error is the bare reason.
Result<void> write_checked_copy(Db& db, const fs::path& target) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return fail(kExists);
  fs::path tmp = temp_path_beside(target);
  auto written = db.execute("VACUUM INTO ?1", tmp.string());
  if (!written) {
    remove_with_companions(tmp);
    return fail(written.error());
  }
  auto checked = check_book_file(tmp);
  if (!checked) {
    remove_with_companions(tmp);
    return fail("the written copy does not read back: " + checked.error());
  }
  if (auto synced = sync_path(tmp)) {
    remove_with_companions(tmp);
    return fail(synced.message());
  }
  if (auto moved = rename_no_replace(tmp, target)) {
    remove_with_companions(tmp);
    return fail(moved == std::errc::file_exists ? std::string(kExists) : moved.message());
  }
  (void)sync_path(target.parent_path());
  return {};
}

// The SQLite header of a chosen file, read before anything is copied: the magic text, a
// page size SQLite can write, and a file size that is whole pages and, when the header's
// page count is current, exactly that many. A 2 GB file of zeros or a header glued to
// gigabytes of something else is refused after reading 100 bytes.
Result<void> check_header(const fs::path& chosen) {
  std::error_code ec;
  if (fs::is_directory(chosen, ec))
    return fail("Restore copy failed: " + std::make_error_code(std::errc::is_a_directory).message());
  const auto size = fs::file_size(chosen, ec);
  if (ec) return fail("Restore copy failed: " + ec.message());
  std::ifstream in(chosen, std::ios::binary);
  std::array<unsigned char, 100> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return fail(kNotABackup);
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  if (std::memcmp(h.data(), kMagic, sizeof kMagic) != 0) return fail(kNotABackup);
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           std::uint32_t{h[at + 3]};
  };
  std::uint32_t page = (std::uint32_t{h[16]} << 8) | h[17];
  if (page == 1) page = 65536;
  if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return fail(kNotABackup);
  if (size < page || size % page != 0) return fail(kNotABackup);
  const std::uint32_t pages = be32(28);
  const bool count_current = pages != 0 && be32(24) == be32(92);
  if (count_current && std::uint64_t{pages} * page != size) return fail(kNotABackup);
  return {};
}

bool means_not_a_database(int code) {
  switch (code & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return false;
    default: return true;
  }
}

// Copies the chosen file into `target` through SQLite from a read-only connection, so that
// what its "-wal" holds committed comes along and the result is one clean file; nothing in
// the chosen file's schema runs.
Result<void> copy_through_sqlite(const fs::path& chosen, const fs::path& target) {
  auto source = Db::open_read_only(chosen.string());
  if (!source) return fail(kNotABackup);
  std::string error;
  if (auto set = source->exec_batch("PRAGMA trusted_schema = OFF;"); !set) {
    error = set.error();
  } else if (auto copied = source->execute("VACUUM INTO ?1", target.string()); !copied) {
    error = copied.error();
  } else {
    return {};
  }
  if (means_not_a_database(sqlite3_errcode(source->raw()))) return fail(kNotABackup);
  return fail("Restore copy failed: " + error);
}

using SchemaRows = std::set<std::string>;

// The triggers and views of a connection, as "type|name|sql" lines.
Result<SchemaRows> triggers_and_views(Db& db) {
  QV_TRY(st, db.prepare("SELECT type || '|' || name || '|' || COALESCE(sql, '') FROM sqlite_master "
                        "WHERE type IN ('trigger', 'view')"));
  SchemaRows out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(line, row.col_text(0));
    out.insert(std::move(line));
    return {};
  }));
  return out;
}

// Every "table|column" of a connection's own tables.
Result<SchemaRows> table_columns(Db& db) {
  QV_TRY(st, db.prepare("SELECT m.name || '|' || c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c "
                        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
  SchemaRows out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(line, row.col_text(0));
    out.insert(std::move(line));
    return {};
  }));
  return out;
}

// What the program itself creates: the schema procedure run on an empty database.
Result<void> reference_schema(SchemaRows& objects, SchemaRows& columns) {
  QV_TRY(ref, Db::open(":memory:"));
  QV_CHECK(ref.exec_batch("PRAGMA foreign_keys = ON;"));
  QV_CHECK(init_schema(ref));
  QV_TRY(o, triggers_and_views(ref));
  QV_TRY(c, table_columns(ref));
  objects = std::move(o);
  columns = std::move(c);
  return {};
}

// Whether the copy is a book this program can use, judged with its schema distrusted: sound
// pages, a business table, no trigger or view the program did not create (checked before anything is written
// to it, so none can fire), then the schema procedure, after which every table holds every
// column the program reads and no row breaks a foreign key. The copy is brought up to date
// in the process. The error is the reason (the caller words it).
Result<void> check_restore_copy(const fs::path& copy_path) {
  SchemaRows ours, our_columns;
  QV_CHECK(reference_schema(ours, our_columns));
  QV_TRY(copy, Db::open(copy_path.string()));
  QV_CHECK(copy.exec_batch("PRAGMA trusted_schema = OFF; PRAGMA foreign_keys = ON;"));
  std::string verdict;
  QV_CHECK(first_text(copy.raw(), "PRAGMA quick_check", verdict));
  if (verdict != "ok") return fail(verdict);
  std::string has_business;
  QV_CHECK(first_text(copy.raw(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'business'",
                      has_business));
  if (has_business != "1") return fail("no business table");
  QV_TRY(objects, triggers_and_views(copy));
  for (const auto& o : objects)
    if (!ours.contains(o)) return fail("foreign " + o.substr(0, o.find('|')));
  QV_CHECK(init_schema(copy));
  QV_TRY(columns, table_columns(copy));
  for (const auto& c : our_columns)
    if (!columns.contains(c)) return fail("missing column " + c);
  QV_TRY(st, copy.prepare("PRAGMA foreign_key_check"));
  QV_TRY(broken, st.step());
  if (broken) return fail("a row breaks a foreign key");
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
  (void)sync_path(live.parent_path());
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
    if (!path.empty()) remove_with_companions(path);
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

  QV_CHECK(check_header(chosen));

  // The check reads the very copy that will replace the book, in our own folder, under a
  // temporary name that the next start removes should the program be killed meanwhile.
  TempFile copy{temp_path_beside(live)};
  QV_CHECK(copy_through_sqlite(chosen, copy.path));
  if (!check_restore_copy(copy.path)) return fail(kNotABackup);
  if (auto synced = sync_path(copy.path)) return fail("Restore copy failed: " + synced.message());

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
