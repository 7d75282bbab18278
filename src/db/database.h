#pragma once
// The database file and the data folder it lives in.
#include <filesystem>
#include <string>

#include "db/sqlite.h"

namespace qv {

// Full path of "quorvanest.db" in the data folder; creates nothing.
[[nodiscard]] Result<std::filesystem::path> database_path();
// The data folder, created with its missing parents.
[[nodiscard]] Result<std::filesystem::path> data_dir();
// The path for display, or "(unknown)".
[[nodiscard]] std::string database_path_text();

// Runs the pragmas and the schema procedure on an open connection (used at open and after
// a restore).
[[nodiscard]] Result<void> prepare_connection(Db& db);

// Resolves the path, creates its folder, opens the file, sets the pragmas and brings the
// schema up to date.
[[nodiscard]] Result<Db> open_database();

}  // namespace qv
