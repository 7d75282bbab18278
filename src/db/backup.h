#pragma once
// Backups of the whole book into the user's Documents folder, and restoring one in place of
// the live database inside the same Db.
#include <filesystem>

#include "db/sqlite.h"

namespace qv {

// <Documents>/Quorvanest/backups, with the temporary folder in place of Documents when the
// user has none. Creates nothing.
[[nodiscard]] Result<std::filesystem::path> backup_folder();

// Writes a compacted copy of the live database as quorvanest_backup_YYYYmmdd_HHMMSS.db (local
// time) into the backups folder, checks that the copy reads back as a sound database, and
// returns its path. The copy is written under a temporary name and renamed when checked, so
// the backup name never holds a partial file. A name already taken (two backups in one
// second) fails: "Backup failed: …".
[[nodiscard]] Result<std::filesystem::path> backup_database(Db& db);

// Replaces the live database with the chosen backup, trusting nothing in the file. Its header
// and size are checked first; then SQLite copies it (with what its "-wal" holds committed)
// from a read-only connection into a temporary file in the data folder, and that copy must
// pass: sound pages, no trigger or view of its own, every column the program reads after the
// schema procedure, no broken foreign key ("Not a Quorvanest backup." otherwise). Only then
// is a safety copy of the current book written to the backups folder and the checked copy
// renamed over the database. When anything fails after the live connection closed, the
// safety copy is put back and reopened, so the Db always ends on a real book (the restored
// one on success).
[[nodiscard]] Result<void> restore_backup(Db& db, const std::filesystem::path& chosen);

}  // namespace qv
