#pragma once
// Reads a paged list whole the way a screen does: opened with a short first step, walked to
// its end in steps of `step`, then every row fetched from the last one back to the first (so
// every page but the last is a far jump or a re-walk).
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <vector>

#include "db/sqlite.h"

namespace qv::test {

template <class List>
auto read_paged(Db& db, List& list, std::size_t step) {
  using Row = std::remove_cvref_t<decltype(**list.row(db, 0))>;
  list.set_first_step(step);
  auto opened = list.open(db);
  EXPECT_TRUE(opened) << opened.error();
  for (int guard = 0; !list.complete() && guard < 100'000; ++guard) {
    auto stepped = list.advance(db, step);
    EXPECT_TRUE(stepped) << stepped.error();
  }
  EXPECT_TRUE(list.complete());
  std::vector<Row> out(list.size());
  for (std::size_t i = list.size(); i-- > 0;) {
    auto row = list.row(db, i);
    EXPECT_TRUE(row) << row.error();
    if (!row) return std::vector<Row>{};
    out[i] = **row;
  }
  return out;
}

}  // namespace qv::test
