#pragma once
// Reads a paged list whole the way a screen does: opened with a short first step, walked to
// its end in steps of `step`, then every row fetched from the last one back to the first (so
// every page but the last is a far jump or a re-walk). With `deadline_passed`, every step, the
// open's included, finds its deadline already passed, so it reads one row of the table and
// gives way, as a frame that ran out of time does: the walk, the count and a page found again
// all go on over many calls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "db/sqlite.h"

namespace qv::test {

template <class List>
auto read_paged(Db& db, List& list, std::size_t step, bool deadline_passed = false) {
  using Row = std::remove_cvref_t<decltype(**list.row(db, 0))>;
  const auto until = [&] { return deadline_passed ? StepClock::now() : StepClock::time_point::max(); };
  list.set_first_step(step);
  if (deadline_passed) list.set_step_time(StepClock::duration::zero());
  auto opened = list.open(db);
  EXPECT_TRUE(opened) << opened.error();
  for (int guard = 0; !list.complete() && guard < 1'000'000; ++guard) {
    auto stepped = list.advance(db, step, until());
    EXPECT_TRUE(stepped) << stepped.error();
    if (!stepped) break;
  }
  EXPECT_TRUE(list.complete());
  std::vector<Row> out(list.size());
  for (std::size_t i = list.size(); i-- > 0;) {
    auto row = list.row(db, i, until());
    for (int guard = 0; row && *row == nullptr && guard < 1'000'000; ++guard) row = list.row(db, i, until());
    EXPECT_TRUE(row) << row.error();
    if (!row || *row == nullptr) return std::vector<Row>{};
    out[i] = **row;
  }
  return out;
}

}  // namespace qv::test
