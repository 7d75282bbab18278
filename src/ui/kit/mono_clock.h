#pragma once
// The monotonic clock of the status-line deadlines. Wall-clock changes never move it; tests
// replace it with a clock of their own that only moves when told to.
#include <chrono>
#include <optional>

namespace qv {

using Instant = std::chrono::steady_clock::time_point;
using Seconds = std::chrono::duration<double>;

// Now on the monotonic clock, or the test clock while one is set.
[[nodiscard]] Instant mono_now();

// Sets (or, with nullopt, removes) the test clock.
void set_test_mono_clock(std::optional<Instant> at);
// Moves the test clock forward; does nothing without one.
void advance_test_mono_clock(std::chrono::nanoseconds by);

}  // namespace qv
