/*
 * Steps a recurring document's date forward by a week or by calendar months, clamping the day to
 * the target month's length and falling back to a plain day count when the date or the target
 * month is not valid.
 */
#include "models/recurrence.h"

#include "platform/dates.h"

namespace qv {
namespace {

Date add_months_clamped(Date date, int months, long long fallback_days) {
  using namespace std::chrono;
  if (!date.ok()) return add_days(date, fallback_days);
  const year_month target = year_month{date.year(), date.month()} + std::chrono::months{months};
  if (!target.ok()) return add_days(date, fallback_days);
  // Example: 31 Jan 2024 plus one month targets Feb 2024, whose last day is 29, so the result is
  // 29 Feb.
  const day last = year_month_day_last{target.year(), month_day_last{target.month()}}.day();
  return Date{target.year(), target.month(), date.day() < last ? date.day() : last};
}

}  // namespace

Date next_recurrence_date(RecurrenceFrequency frequency, Date date) {
  switch (frequency) {
    case RecurrenceFrequency::Weekly:
      return add_days(date, 7);
    case RecurrenceFrequency::Monthly:
      return add_months_clamped(date, 1, 30);
    case RecurrenceFrequency::Quarterly:
      return add_months_clamped(date, 3, 90);
  }
  // Reached only for a frequency value outside the listed cases, which is stepped like Monthly.
  return add_months_clamped(date, 1, 30);
}

}  // namespace qv
