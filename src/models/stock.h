#pragma once
// A stock count: for one warehouse, what was counted next to what the books held. A Draft can
// be edited and deleted; posting moves the differences and freezes it.
#include <string>
#include <vector>

#include "models/ids.h"
#include "platform/clock.h"

namespace qv {

inline constexpr const char* kAdjustmentDraft = "Draft";
inline constexpr const char* kAdjustmentPosted = "Posted";

struct StockAdjustmentLine {
  Id id = 0;
  Id product_id = 0;  // 0 or below: no product; the line is kept but moves nothing
  std::string description;
  std::string unit;
  double book_qty = 0;  // the warehouse's quantity when the count was last saved or posted
  double counted_qty = 0;
  friend bool operator==(const StockAdjustmentLine&, const StockAdjustmentLine&) = default;
};

struct StockAdjustment {
  Id id = 0;  // 0 = not saved yet
  Date adj_date{};
  Id warehouse_id = 0;         // below 1 = the default warehouse, filled in on save
  std::string warehouse_name;  // read only; empty when the warehouse is gone
  std::string notes;
  std::string status = kAdjustmentDraft;  // "Draft" or "Posted", compared exactly
  std::vector<StockAdjustmentLine> lines;  // empty in the list read

  // A new count dated today, for the default warehouse.
  [[nodiscard]] static StockAdjustment make() {
    StockAdjustment a;
    a.adj_date = today();
    return a;
  }
  friend bool operator==(const StockAdjustment&, const StockAdjustment&) = default;
};

}  // namespace qv
