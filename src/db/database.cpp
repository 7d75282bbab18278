#include "db/database.h"

#include "db/schema.h"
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

Result<void> prepare_connection(Db& db) {
  QV_CHECK(db.exec_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
  return init_schema(db);
}

Result<Db> open_database() {
  QV_TRY(path, database_path());
  QV_CHECK(create_folders(path.parent_path()));
  QV_TRY(db, Db::open(path.string()));
  auto ready = prepare_connection(db);
  if (!ready) {
    db.close();
    return fail(ready.error());
  }
  return db;
}

}  // namespace qv
