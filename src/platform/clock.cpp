/*
 * Supplies the local date and time through localtime_r, unless a frozen value is stored in the one
 * function-local static that set_fixed_now overwrites and now_local returns unchanged.
 */
#include "platform/clock.h"

#include <ctime>

namespace qv {
namespace {
std::optional<LocalDateTime>& fixed_now() {
  static std::optional<LocalDateTime> value;
  return value;
}
}  // namespace

LocalDateTime now_local() {
  if (fixed_now()) return *fixed_now();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime out;
  // tm_year counts from 1900 and tm_mon from 0.
  out.date = Date{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                  std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  return out;
}

Date today() { return now_local().date; }

void set_fixed_now(std::optional<LocalDateTime> fixed) { fixed_now() = fixed; }

}  // namespace qv
