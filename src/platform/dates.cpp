/*
 * Parses and formats calendar dates. parse_ymd checks the exact character layout and then has
 * std::chrono judge whether the day is real. format_date_time walks a pattern and expands each
 * known specifier, and format_date reuses it with the time of day at zero. Day arithmetic goes
 * through sys_days.
 */
#include "platform/dates.h"

#include <array>
#include <cstdio>

namespace qv {
namespace {

bool two_digits(std::string_view s, size_t at, unsigned& out) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  out = static_cast<unsigned>((s[at] - '0') * 10 + (s[at + 1] - '0'));
  return true;
}

void append_num(std::string& out, long long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, v);
  out += buf;
}

constexpr std::array<const char*, 12> kMonthAbbrev = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::optional<Date> parse_ymd(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  unsigned y_hi = 0, y_lo = 0, m = 0, d = 0;
  if (!two_digits(s, 0, y_hi) || !two_digits(s, 2, y_lo) || !two_digits(s, 5, m) || !two_digits(s, 8, d))
    return std::nullopt;
  // The year is two digit pairs joined: "2026" gives 20 * 100 + 26.
  Date date{std::chrono::year{static_cast<int>(y_hi * 100 + y_lo)}, std::chrono::month{m}, std::chrono::day{d}};
  // ok() rejects a day the month lacks, so "2026-02-30" fails here, as does month 00 or 13.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string format_date_time(const LocalDateTime& t, std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A '%' as the last pattern character names nothing and is copied as it is.
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    switch (pattern[++i]) {
      case 'Y': append_num(out, static_cast<int>(t.date.year()), 4); break;
      // Adding 100 keeps a negative year in 0..99: year -5 gives ((-5 % 100) + 100) % 100 = 95.
      case 'y': append_num(out, ((static_cast<int>(t.date.year()) % 100) + 100) % 100, 2); break;
      case 'm': append_num(out, static_cast<unsigned>(t.date.month()), 2); break;
      case 'd': append_num(out, static_cast<unsigned>(t.date.day()), 2); break;
      // Month 1 maps to index 0 and month 12 to (12 + 11) % 12 = 11.
      case 'b': out += kMonthAbbrev[(static_cast<unsigned>(t.date.month()) + 11) % 12]; break;
      case 'H': append_num(out, t.hour, 2); break;
      case 'M': append_num(out, t.minute, 2); break;
      case 'S': append_num(out, t.second, 2); break;
      case '%': out += '%'; break;
      default: out += '%'; out += pattern[i]; break;
    }
  }
  return out;
}

std::string format_date(Date d, std::string_view pattern) {
  LocalDateTime t;
  t.date = d;
  return format_date_time(t, pattern);
}

std::string ymd(Date d) { return format_date(d, "%Y-%m-%d"); }

Date add_days(Date d, long long days) {
  // Going through sys_days carries month and year ends: 2025-01-31 plus 1 day is 2025-02-01.
  return Date{std::chrono::sys_days{d} + std::chrono::days{days}};
}

long long days_between(Date a, Date b) {
  return (std::chrono::sys_days{b} - std::chrono::sys_days{a}).count();
}

Date parse_ymd_or(std::string_view text, Date fallback) {
  auto d = parse_ymd(text);
  return d ? *d : fallback;
}

}  // namespace qv
