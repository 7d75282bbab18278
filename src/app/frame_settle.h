#pragma once
// When the frame loop may sleep again after input: not before two frames in a row drew the same
// picture (a form opened by a click lays itself out over its first frames), and not later than
// a small cap, so a widget that changes every frame cannot keep the loop awake. An idle window
// draws nothing at all.
#include <imgui.h>

#include <cstdint>

namespace qv {

class SettleAfterInput {
 public:
  // ImGui needs a few frames after input whatever they draw (a click is pressed in one frame
  // and released in the next; hover looks follow the pointer a frame late).
  static constexpr int kMinFrames = 3;
  static constexpr int kMaxFrames = 12;

  // Input arrived (or the window was woken): frames are due again.
  void on_input() {
    frames_ = 0;
    has_last_ = false;
    settled_ = false;
  }
  // A frame was drawn with this picture; true when another must follow at once.
  bool drawn(std::uint64_t picture) {
    if (settled_) return false;
    ++frames_;
    const bool same = has_last_ && last_ == picture;
    last_ = picture;
    has_last_ = true;
    settled_ = frames_ >= kMaxFrames || (frames_ >= kMinFrames && same);
    return !settled_;
  }
  [[nodiscard]] bool settled() const { return settled_; }

 private:
  int frames_ = 0;
  std::uint64_t last_ = 0;
  bool has_last_ = false;
  bool settled_ = false;
};

// A fingerprint of what a frame draws: every vertex, index, clip rectangle and texture of its
// draw lists.
[[nodiscard]] std::uint64_t picture_of(const ImDrawData* data);

}  // namespace qv
