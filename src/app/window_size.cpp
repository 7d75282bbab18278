/*
 * Clamps each side of the wanted size to the work area less the frame, never going below the
 * smallest size.
 */
#include "app/window_size.h"

#include <algorithm>

namespace qv {

WindowExtent first_window_size(WindowExtent wanted, WindowExtent smallest, WindowExtent work_area,
                               WindowExtent frame) {
  if (work_area.width <= 0 || work_area.height <= 0) return wanted;
  // For example, fit(1400, 800, 1000) gives 1000, and fit(1400, 1200, 1000) gives 1200.
  auto fit = [](int want, int least, int room) { return std::max(least, std::min(want, room)); };
  return {fit(wanted.width, smallest.width, work_area.width - frame.width),
          fit(wanted.height, smallest.height, work_area.height - frame.height)};
}

}  // namespace qv
