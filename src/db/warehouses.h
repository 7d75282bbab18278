#pragma once
// Godowns: at least one always exists and one is the default.
#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite.h"

namespace qv {

struct Warehouse {
  int64_t id = 0;
  std::string name;
  bool is_default = false;
  std::string notes;
  friend bool operator==(const Warehouse&, const Warehouse&) = default;
};

// Seeds "Main" into an empty table (with every stockable product's total) and flags the
// lowest id when no row is flagged. A failed read returns its error before anything is written.
[[nodiscard]] Result<void> ensure_default_warehouse(Db& db);
// All warehouses, flagged first, then by name without regard to ASCII case.
[[nodiscard]] Result<std::vector<Warehouse>> list_warehouses(Db& db);
// The lowest flagged id, else the lowest id.
[[nodiscard]] Result<int64_t> default_warehouse_id(Db& db);
// The godown a form's id stands for, as its save will take it: an id of 0 or less is the
// loaded list's first flagged one, else its first; with an empty list the id as it is.
[[nodiscard]] std::int64_t meant_godown(std::int64_t warehouse_id, const std::vector<Warehouse>& warehouses);
// A form naming no godown takes the one its id stands for (meant_godown).
void give_default_godown(std::int64_t& warehouse_id, const std::vector<Warehouse>& warehouses);
// Inserts (id 0) or updates; with the flag set, moves the default to this row. One transaction.
[[nodiscard]] Result<int64_t> save_warehouse(Db& db, const Warehouse& w);
// Refuses the only warehouse, the default one and one holding stock; otherwise removes it
// with its near-zero stock rows and recomputes the totals of the products those rows held.
[[nodiscard]] Result<void> delete_warehouse(Db& db, int64_t id);

}  // namespace qv
