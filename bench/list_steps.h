#pragma once
// The steps the list benchmarks share: a plain statement stepped to its end (a floor's cost)
// and a screenful of a paged list read as a frame reads it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "db/paged_list.h"

namespace qv::bench {

inline constexpr std::size_t kScreenRows = 20;  // rows in view in a window of 820 points

inline bool run_sql(benchmark::State& state, Result<Stmt> st) {
  if (!st) {
    state.SkipWithError(st.error().c_str());
    return false;
  }
  auto done = st->each([](Stmt& row) -> Result<void> {
    benchmark::DoNotOptimize(sqlite3_column_int64(row.raw(), 0));
    return {};
  });
  if (!done) state.SkipWithError(done.error().c_str());
  return static_cast<bool>(done);
}

// Reads the rows from `first` on that are in view, as a frame of the list does.
template <class Row>
bool screenful(benchmark::State& state, Db& db, PagedList<Row>& list, std::size_t first) {
  for (std::size_t i = first; i < std::min(list.size(), first + kScreenRows); ++i) {
    auto row = list.row(db, i);
    if (!row) {
      state.SkipWithError(row.error().c_str());
      return false;
    }
    benchmark::DoNotOptimize(*row);
  }
  return true;
}

}  // namespace qv::bench
