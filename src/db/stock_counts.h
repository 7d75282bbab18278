#pragma once
// Stock counts (adjustments): saved as Drafts, posted once, which moves each counted product's
// difference into the warehouse so that it then holds the counted quantity.
#include <cstdint>
#include <vector>

#include "db/sqlite.h"
#include "models/stock.h"

namespace qv {

// Every count without its lines, newest date first, then the higher id first.
[[nodiscard]] Result<std::vector<StockAdjustment>> list_adjustments(Db& db);
// One count with its lines; "Query returned no rows" when the id has none.
[[nodiscard]] Result<StockAdjustment> get_adjustment(Db& db, int64_t id);
// Stores the count as a Draft with its book quantities refreshed from the warehouse; moves no
// stock. On success the record holds the stored id, status, book quantities and line ids; on a
// failure after the checks it is as it came in (with the default warehouse filled in). One
// transaction; refuses a count that is Posted, in the record or already in the database.
[[nodiscard]] Result<int64_t> save_adjustment(Db& db, StockAdjustment& adj);
// Moves each line's difference between counted and current quantity into the warehouse, stores
// the book quantities found and marks the count Posted. All of it or nothing.
[[nodiscard]] Result<void> post_adjustment(Db& db, int64_t id);
// Removes a Draft count with its lines; a Posted one is refused.
[[nodiscard]] Result<void> delete_adjustment(Db& db, int64_t id);

}  // namespace qv
