/*
 * One optional test instant overrides steady_clock: mono_now returns it while set, and advancing
 * without one does nothing.
 */
#include "ui/kit/mono_clock.h"

namespace qv {

namespace {
std::optional<Instant> g_test_now;
}

Instant mono_now() { return g_test_now ? *g_test_now : std::chrono::steady_clock::now(); }

void set_test_mono_clock(std::optional<Instant> at) { g_test_now = at; }

void advance_test_mono_clock(std::chrono::nanoseconds by) {
  if (g_test_now) *g_test_now += by;
}

}  // namespace qv
