#pragma once
#include <cstdint>
#include <string_view>

#include "db/sqlite.h"

namespace qv {

// The layout this build writes, kept in the file's `PRAGMA user_version`. 0 is every file made
// before the version was recorded; each later layout adds one upgrade step.
inline constexpr int64_t kSchemaVersion = 3;

// The file's recorded layout version.
[[nodiscard]] Result<int64_t> schema_version(Db& db);
// Refuses, without writing anything, a file whose version this build does not know (one made
// by a newer release): it must not be "upgraded" by a program that cannot read it.
[[nodiscard]] Result<void> check_schema_version(Db& db);

// Creates what is missing in the file and brings an older layout up to date: the upgrade steps
// from the file's version to kSchemaVersion, then the business seed, every list's indexes
// (a new search index over stored rows is only recorded: search_index_build.h fills it; an
// order index over stored rows is left to index_build.h) and the default warehouse, all in
// one transaction, so a failure (read-only file, full disk)
// leaves the file as it was and is returned. Never drops or rewrites a table; safe to run at
// every open.
[[nodiscard]] Result<void> init_schema(Db& db);

// Whether a later layout added the column to a table of the first one, so that a file of an
// earlier release may lack it (init_schema adds it with its default).
[[nodiscard]] bool is_later_column(std::string_view table, std::string_view column);

}  // namespace qv
