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
// returns its path. A name already taken (two backups in one second) fails: "Backup failed: …".
[[nodiscard]] Result<std::filesystem::path> backup_database(Db& db);

// Replaces the live database with the chosen backup. Nothing is touched unless the chosen file
// is a sound database with a business table and not the live file itself; before the live
// connection closes, a safety copy of the current book is written to the backups folder. When
// anything fails after the close, the safety copy is put back and reopened, so the Db always
// ends on a real book (the restored one on success).
[[nodiscard]] Result<void> restore_backup(Db& db, const std::filesystem::path& chosen);

}  // namespace qv
