#pragma once
#include "db/sqlite.h"

namespace qv {

// Creates what is missing in the file and brings an older layout up to date: tables and
// indexes, the business seed, the column additions one by one, two data fixes and the
// default warehouse. Never drops or rewrites a table; safe to run at every open.
[[nodiscard]] Result<void> init_schema(Db& db);

}  // namespace qv
