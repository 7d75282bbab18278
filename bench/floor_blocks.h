#pragma once
// The plain-SQL floors of report_queries_floor.sql: a benchmark's block, with the busiest
// parties filled in as scripts/bench fills them, to run on a connection in the same process.
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "db/sqlite.h"

namespace qv::bench {

// The party with the most Finalized documents: the longest ledger.
inline int64_t busiest(Db& db, const char* sql) {
  auto id = db.query_int(sql);
  return id ? *id : 0;
}

inline constexpr const char* kBusiestCustomer =
    "SELECT customer_id FROM invoices WHERE status = 'Finalized' GROUP BY customer_id ORDER BY COUNT(*) DESC LIMIT 1";
inline constexpr const char* kBusiestSupplier =
    "SELECT supplier_id FROM purchase_bills WHERE status = 'Finalized' GROUP BY supplier_id ORDER BY COUNT(*) DESC "
    "LIMIT 1";

// The benchmark's block of report_queries_floor.sql with the busiest parties filled in, as
// scripts/bench fills them; empty when the file has no such block.
inline std::string floor_block(Db& db, const std::string& name) {
  std::ifstream in(QV_BENCH_DIR "/report_queries_floor.sql");
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.starts_with("-- @ ")) {
      if (inside) break;
      inside = line.substr(5) == name;
    } else if (inside && !line.starts_with("--")) {
      block += line + "\n";
    }
  }
  for (const auto& [mark, sql] : {std::pair{"@CUSTOMER@", kBusiestCustomer}, std::pair{"@SUPPLIER@", kBusiestSupplier}}) {
    const std::string id = std::to_string(busiest(db, sql));
    for (auto at = block.find(mark); at != std::string::npos; at = block.find(mark))
      block.replace(at, std::string_view(mark).size(), id);
  }
  return block;
}

}  // namespace qv::bench
