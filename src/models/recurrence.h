#pragma once
#include "models/enums.h"
#include "platform/clock.h"

namespace qv {

// The run after `date`: a week later, or the same day one or three calendar months later,
// clamped to the end of a shorter month (31 Jan -> 28 or 29 Feb). Outside the calendar's
// range the month steps fall back to 30 and 90 days.
[[nodiscard]] Date next_recurrence_date(RecurrenceFrequency frequency, Date date);

}  // namespace qv
