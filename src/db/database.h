#pragma once
// The database file and the data folder it lives in.
#include <filesystem>
#include <string>

#include "db/sqlite.h"
#include "platform/file_lock.h"

namespace qv {

// Full path of "quorvanest.db" in the data folder; creates nothing.
[[nodiscard]] Result<std::filesystem::path> database_path();
// The data folder, created with its missing parents.
[[nodiscard]] Result<std::filesystem::path> data_dir();
// The path for display, or "(unknown)".
[[nodiscard]] std::string database_path_text();

// The text of a start on a book another running program holds.
inline constexpr const char* kBookInUse = "the book is already open in another Quorvanest window.";

// Takes the program's hold on its book: an exclusive lock on "quorvanest.db.lock" beside the
// database, kept until the returned lock is dropped (the process ends). Creates the data
// folder. Fails with kBookInUse when another process holds it.
[[nodiscard]] Result<FileLock> lock_book();

// Whether an open fills the search indexes an older book lacks (and builds its order indexes)
// before it returns, or leaves them to the caller: IndexBuild off the drawing thread builds
// them and fills them slice by slice (index_build.h, search_index_build.h). Until
// they are made a search walks its table and a list waits for its order, so the screens stay
// right meanwhile.
enum class SearchIndexFill { Now, Later };

// Runs the pragmas and the schema procedure on an open connection (used at open and after
// a restore).
[[nodiscard]] Result<void> prepare_connection(Db& db, SearchIndexFill fill = SearchIndexFill::Now);

// Resolves the path, creates its folder, removes the temporary copies a killed backup or
// restore left in the data and backups folders, gives the book a file of its own again when a
// killed restore left it shared with its safety copy, opens the file, sets the pragmas and
// brings the schema up to date. The program calls it only while it holds lock_book().
[[nodiscard]] Result<Db> open_database(SearchIndexFill fill = SearchIndexFill::Now);

}  // namespace qv
