/*
 * Checks next_recurrence_date. Weekly steps add seven days across month and year ends. Monthly and
 * quarterly steps keep the day of the month but clamp it to the last day of a shorter target
 * month, with leap years followed: 2100 gives 28 February and 2000 gives 29 February.
 */
#include "models/recurrence.h"

#include <gtest/gtest.h>

#include "fixed_clock.h"

namespace qv {
namespace {

TEST(NextRecurrence, MonthEndsClampAndLeapYears) {
  using F = RecurrenceFrequency;
  struct Case {
    F frequency;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {F::Weekly, "2025-01-31", "2025-02-07"},    {F::Weekly, "2025-12-29", "2026-01-05"},
      {F::Weekly, "2024-02-26", "2024-03-04"},    {F::Monthly, "2025-01-31", "2025-02-28"},
      {F::Monthly, "2024-01-31", "2024-02-29"},   {F::Monthly, "2025-02-28", "2025-03-28"},
      {F::Monthly, "2025-03-31", "2025-04-30"},   {F::Monthly, "2025-12-15", "2026-01-15"},
      {F::Monthly, "2100-01-29", "2100-02-28"},   {F::Monthly, "2000-01-30", "2000-02-29"},
      {F::Quarterly, "2025-11-30", "2026-02-28"}, {F::Quarterly, "2023-11-30", "2024-02-29"},
      {F::Quarterly, "2025-01-31", "2025-04-30"}, {F::Quarterly, "2025-10-15", "2026-01-15"},
  };
  // The streamed frequency and start date name the case that fails.
  for (const auto& c : cases)
    EXPECT_EQ(ymd(next_recurrence_date(c.frequency, day_of(c.from))), c.to)
        << to_text(c.frequency) << " from " << c.from;
}

// Each result is fed back into the next call, so clamping is not undone later: 31 January gives 28
// February, and every later month then stays on the 28th.
TEST(NextRecurrence, AMonthlyRunFromThe31stStaysOnThe28th) {
  Date d = day_of("2025-01-31");
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    d = next_recurrence_date(RecurrenceFrequency::Monthly, d);
    seen += ymd(d) + " ";
  }
  EXPECT_EQ(seen, "2025-02-28 2025-03-28 2025-04-28 2025-05-28 ");
}

}  // namespace
}  // namespace qv
