#pragma once
// The Indian financial year runs from 1 April to 31 March.
#include <chrono>

#include "platform/clock.h"

namespace qv {

// 1 April of the financial year holding `day`: of its own year from April on, of the year
// before in January, February and March.
[[nodiscard]] inline Date financial_year_start(Date day) {
  using namespace std::chrono;
  const year y = day.month() >= April ? day.year() : day.year() - years{1};
  return Date{y, April, std::chrono::day{1}};
}

}  // namespace qv
