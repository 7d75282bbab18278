// After input the loop draws until two frames in a row look the same, within a small cap; with
// no input it draws nothing.
#include "app/frame_settle.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

// How many frames are drawn after one input when the frames draw these pictures in turn (the
// last one repeats).
int frames_drawn(const std::vector<std::uint64_t>& pictures) {
  SettleAfterInput s;
  s.on_input();
  int n = 0;
  bool more = true;
  while (more && n < 100) {
    more = s.drawn(pictures[std::min<std::size_t>(static_cast<std::size_t>(n), pictures.size() - 1)]);
    ++n;
  }
  return n;
}

TEST(SettleAfterInput, DrawsUntilTwoFramesInARowLookTheSame) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> pictures;
    int frames;
  };
  const Case cases[] = {
      {"nothing changes", {1}, SettleAfterInput::kMinFrames},
      // A form opened by a click: a name and a narrow field first, laid out over frames.
      {"a form lays itself out over five frames", {1, 2, 3, 4, 5, 6}, 7},
      {"a widget that changes every frame", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       SettleAfterInput::kMaxFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frames_drawn(c.pictures), c.frames);
  }
}

TEST(SettleAfterInput, OnceSettledNoFrameIsDueUntilTheNextInput) {
  SettleAfterInput s;
  s.on_input();
  while (s.drawn(7)) {
  }
  EXPECT_TRUE(s.settled());
  EXPECT_FALSE(s.drawn(8));  // idle: nothing asks for a frame
  s.on_input();
  EXPECT_FALSE(s.settled());
  EXPECT_TRUE(s.drawn(8));
}

}  // namespace
}  // namespace qv
