/*
 * Tests the date helpers: strict YYYY-MM-DD parsing, formatting and day arithmetic, and the frozen
 * clock that today reads. It also tests the Unicode-aware trimming from the text helpers.
 */
#include "platform/dates.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace qv {
namespace {

// Only a four-digit year with a two-digit month and day, joined by dashes and with nothing around
// them, parses, and the day must exist: 2024-02-29 is a leap day, 2026-02-29 is not.
TEST(StrictDates, ParsesOnlyRealDaysInTheExactForm) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"2026-02-28", true},  {"2024-02-29", true},  {"2026-02-29", false}, {"2026-02-30", false},
      {"2025-4-1", false},   {"2025-04-01", true},  {"2025-04-01 ", false}, {" 2025-04-01", false},
      {"2025-13-01", false}, {"2025-00-10", false}, {"2025-01-00", false}, {"", false},
      {"20250101", false},   {"2025/01/01", false}, {"+025-01-01", false}, {"2025-01-3a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_ymd(c.text).has_value(), c.ok) << c.text;
}

TEST(StrictDates, FormatsAndCountsDays) {
  Date d = *parse_ymd("2025-01-31");
  EXPECT_EQ(ymd(d), "2025-01-31");
  EXPECT_EQ(format_date(d, "%d-%m-%Y"), "31-01-2025");
  EXPECT_EQ(format_date(d, "%Y%m%d"), "20250131");
  EXPECT_EQ(format_date(d, "%b %y"), "Jan 25");
  // January 31 plus 30 days crosses a 28-day February: 28 days reach February 28, and two more
  // reach March 2. In 2024, February 29 makes the span from the 28th to March 1 two days.
  EXPECT_EQ(ymd(add_days(d, 30)), "2025-03-02");
  EXPECT_EQ(days_between(*parse_ymd("2024-02-28"), *parse_ymd("2024-03-01")), 2);
  LocalDateTime t{d, 17, 45, 2};
  EXPECT_EQ(format_date_time(t, "%Y%m%d_%H%M%S"), "20250131_174502");
  // Text that fails to parse yields the fallback date.
  EXPECT_EQ(ymd(parse_ymd_or("garbage", d)), "2025-01-31");
}

TEST(Clock, FrozenClockIsWhatTodayReturns) {
  set_fixed_now(LocalDateTime{*parse_ymd("2026-03-05"), 9, 0, 0});
  EXPECT_EQ(ymd(today()), "2026-03-05");
  // The fixed time stays set until cleared, so it is reset here and later tests see the real clock
  // again.
  set_fixed_now(std::nullopt);
  EXPECT_NE(ymd(today()), "");
}

TEST(Text, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim("  Main \t\n"), "Main");
  EXPECT_EQ(trim("\xC2\xA0Main\xE3\x80\x80"), "Main");  // NBSP and ideographic space
  EXPECT_EQ(trim("a b"), "a b");
  EXPECT_EQ(trim(" \xE2\x80\x83 "), "");
  EXPECT_TRUE(is_blank("\t \n"));
}

}  // namespace
}  // namespace qv
