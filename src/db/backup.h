#pragma once
// Backups of the whole book into the user's Documents folder, and restoring one in place of
// the live database inside the same Db.
#include <cstdint>
#include <filesystem>
#include <functional>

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
// from a read-only connection into a private temporary file in the data folder, and that copy
// must pass SQLite's full integrity check and hold a business table and no trigger or view of
// its own. A fresh book is then built by the program's own schema procedure and, in one
// transaction, given the copy's rows of the tables and columns the program knows (a column a
// later layout added may be missing and takes its default; anything unknown stays behind), and
// every value must meet the stores' rules: amounts and quantities finite within
// ±1,000,000,000,000, ids from 1 to 999,999,999,999, document counters from 1 to 999,999,999,
// no broken foreign key. The indexes are then built from the rows; the search indexes' fill and
// the dashboard's date order index are left, as for an older book, to the caller's frames
// (database.h, SearchIndexFill::Later). A refused file gives "Not a Quorvanest backup." or, for
// a value, "Not a Quorvanest backup: invoice INV-0001 holds an amount that is not a number.";
// the live book is left byte for byte as it was. Only then are the process's index builds
// stopped, the current book kept in the backups folder as its safety copy (its file, whole in
// the rollback-journal mode, given a second name there, or copied where it cannot be) and the
// fresh book renamed over the database. When anything fails after the live connection closed,
// the safety copy is put back and reopened, so the Db always ends on a real book (the restored
// one on success); after a failure the builds that were stopped go on with the book left open.
[[nodiscard]] Result<void> restore_backup(Db& db, const std::filesystem::path& chosen);
// The same, calling `after_copy` once the private copy is taken (a test changes the chosen
// file there, as a sync folder might).
[[nodiscard]] Result<void> restore_backup(Db& db, const std::filesystem::path& chosen,
                                          const std::function<void()>& after_copy);

// How many times a restore of this process has put another connection (or none) in a Db's
// place, failed restores included. A connection's change count starts again at 0, so a count
// taken before such a change is told apart from a later one only with this beside it.
[[nodiscard]] std::uint64_t restore_reopenings();

}  // namespace qv
