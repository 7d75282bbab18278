#pragma once
// The local clock. Tests freeze it with set_fixed_now; everything that needs "today" or the
// local time of day asks here, so a frozen clock reaches the records, stores and file names.
#include <chrono>
#include <optional>

namespace qv {

using Date = std::chrono::year_month_day;

struct LocalDateTime {
  Date date{};
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The machine's local date and time, or the frozen value while one is set.
[[nodiscard]] LocalDateTime now_local();
[[nodiscard]] Date today();

// Freezes the clock (tests only); std::nullopt returns to the real clock.
void set_fixed_now(std::optional<LocalDateTime> fixed);

}  // namespace qv
