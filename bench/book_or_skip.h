#pragma once
// The cached large (or million-invoice) book for a benchmark, or the benchmark skipped with the
// reason it could not be opened.
#include <benchmark/benchmark.h>

#include "book_generator.h"
#include "db/sqlite.h"

namespace qv::bench {

[[nodiscard]] inline Db* book_or_skip(benchmark::State& state, bool million) {
  auto db = million ? million_book() : large_book();
  if (!db) {
    state.SkipWithError(db.error().c_str());
    return nullptr;
  }
  return *db;
}

[[nodiscard]] inline Db* large_book_or_skip(benchmark::State& state) { return book_or_skip(state, false); }

}  // namespace qv::bench
