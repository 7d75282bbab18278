#include "db/database.h"

#include "db/backup.h"
#include "db/index_build.h"
#include "db/schema.h"
#include "db/search_index_build.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace qv {

Result<std::filesystem::path> database_path() {
  QV_TRY(dir, app_data_folder());
  return dir / "quorvanest.db";
}

Result<std::filesystem::path> data_dir() {
  QV_TRY(dir, app_data_folder());
  QV_CHECK(create_folders(dir));
  return dir;
}

std::string database_path_text() {
  auto p = database_path();
  return p ? p->string() : std::string("(unknown)");
}

Result<FileLock> lock_book() {
  QV_TRY(path, database_path());
  QV_CHECK(create_folders(path.parent_path()));
  FileLock lock;
  std::string error;
  switch (FileLock::try_lock(path.string() + ".lock", lock, error)) {
    case FileLock::Outcome::Locked: return lock;
    case FileLock::Outcome::HeldElsewhere: return fail(kBookInUse);
    case FileLock::Outcome::Failed: break;
  }
  return fail(error);
}

Result<void> prepare_connection(Db& db, SearchIndexFill fill) {
  // The live book's schema is the program's own: a restore refuses any file with triggers or
  // views it did not create, and checks it with trusted_schema off. The book itself keeps the
  // schema trusted, because the search index's triggers write a virtual table, which SQLite
  // allows only from a trusted schema.
  QV_CHECK(db.exec_batch("PRAGMA foreign_keys = ON;"));
  // A save never waits for the indexes being built beside it.
  give_way_to_own_writes(db);
  // A book of a newer release is refused before the journal mode changes its header.
  QV_CHECK(check_schema_version(db));
  QV_CHECK(db.exec_batch("PRAGMA journal_mode = WAL;"));
  QV_CHECK(init_schema(db));
  if (fill == SearchIndexFill::Later) return {};
  QV_CHECK(build_later_indexes(db));
  return finish_search_indexes(db);
}

namespace {

// A restore keeps the book it replaces by giving its file a second name in the backups folder;
// killed before the new book was renamed in, it leaves one file under both names. The live
// book then gets a file of its own again before it is opened, so the kept copy never changes.
void own_file(const std::filesystem::path& live) {
  std::error_code ec;
  if (std::filesystem::is_symlink(live, ec) || ec) return;
  const auto links = std::filesystem::hard_link_count(live, ec);
  if (!ec && links > 1) (void)copy_file_atomic(live, live);
}

}  // namespace

Result<Db> open_database(SearchIndexFill fill) {
  QV_TRY(path, database_path());
  QV_CHECK(create_folders(path.parent_path()));
  remove_temp_files(path.parent_path());
  if (auto backups = backup_folder()) remove_temp_files(*backups);
  own_file(path);
  QV_TRY(db, Db::open(path.string()));
  auto ready = prepare_connection(db, fill);
  if (!ready) {
    db.close();
    return fail(ready.error());
  }
  return db;
}

}  // namespace qv
