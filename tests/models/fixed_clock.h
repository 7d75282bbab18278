#pragma once
// Freezes "today" for one test and gives the real clock back afterwards.
#include <string_view>

#include "platform/clock.h"
#include "platform/dates.h"

namespace qv {

struct FixedToday {
  explicit FixedToday(std::string_view ymd_text) { set_fixed_now(LocalDateTime{*parse_ymd(ymd_text), 10, 0, 0}); }
  ~FixedToday() { set_fixed_now(std::nullopt); }
  FixedToday(const FixedToday&) = delete;
  FixedToday& operator=(const FixedToday&) = delete;
};

inline Date day_of(std::string_view ymd_text) { return *parse_ymd(ymd_text); }

}  // namespace qv
