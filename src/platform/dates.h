#pragma once
// Strict calendar dates. glibc's strptime accepts "2026-02-30" and "2025-4-1"; this parser
// takes exactly four, two and two digits naming a real day, with nothing before or after.
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace qv {

[[nodiscard]] std::optional<Date> parse_ymd(std::string_view text);

// Formats with a strftime-like pattern; supports %Y %m %d %H %M %S %b (English month
// abbreviation), %y and %%. Other characters are copied.
[[nodiscard]] std::string format_date(Date d, std::string_view pattern);
[[nodiscard]] std::string format_date_time(const LocalDateTime& t, std::string_view pattern);

// "%Y-%m-%d", the stored form of every date.
[[nodiscard]] std::string ymd(Date d);

[[nodiscard]] Date add_days(Date d, long long days);
// Days from a to b (positive when b is later).
[[nodiscard]] long long days_between(Date a, Date b);

// A stored date text, or `fallback` when it does not parse.
[[nodiscard]] Date parse_ymd_or(std::string_view text, Date fallback);

}  // namespace qv
