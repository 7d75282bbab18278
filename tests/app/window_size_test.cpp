// The first window size on monitors of common sizes: 1280 x 820 only where the work area holds
// it with the frame, else the work area, never below 1024 x 640.
#include "app/window_size.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(FirstWindowSize, FitsTheWorkAreaWithinTheWantedAndTheSmallestSize) {
  const WindowExtent wanted{1280, 820}, smallest{1024, 640}, frame{2, 32};
  struct Case {
    const char* monitor;
    WindowExtent work_area, size;
  };
  const Case cases[] = {
      {"1920 x 1080 with a 40-point panel", {1920, 1040}, {1280, 820}},
      {"1366 x 768 laptop with a 27-point panel", {1366, 741}, {1280, 709}},
      {"1280 x 800 with a panel", {1280, 770}, {1278, 738}},
      {"1024 x 600 netbook", {1024, 570}, {1024, 640}},
      {"unknown work area", {0, 0}, {1280, 820}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor);
    const WindowExtent got = first_window_size(wanted, smallest, c.work_area, frame);
    EXPECT_EQ(got.width, c.size.width);
    EXPECT_EQ(got.height, c.size.height);
  }
}

}  // namespace
}  // namespace qv
