#pragma once
// When the frame loop may sleep again after input: not before two frames in a row drew the same
// picture (a form opened by a click lays itself out over its first frames) and ImGui holds no
// window back that it has yet to draw, and not later than a small cap, so a widget that changes
// every frame cannot keep the loop awake. An idle window draws nothing at all.
#include <imgui.h>

#include <cfloat>
#include <cstdint>

namespace qv {

class SettleAfterInput {
 public:
  // ImGui needs a few frames after input whatever they draw (a click is pressed in one frame
  // and released in the next; hover looks follow the pointer a frame late).
  static constexpr int kMinFrames = 3;
  static constexpr int kMaxFrames = 12;
  // A window ImGui holds back while it measures itself is drawn in the next frame; one still
  // held back after this many frames (a popup nobody begins) is not waited for.
  static constexpr int kWindowWaitFrames = 4;

  // Input arrived (or the window was woken): frames are due again.
  void on_input() {
    frames_ = 0;
    has_last_ = false;
    settled_ = false;
    waited_ = 0;
  }
  // A frame was drawn with this picture while ImGui held back a window or not; true when
  // another must follow at once.
  bool drawn(std::uint64_t picture, bool window_to_show = false) {
    if (settled_) return false;
    ++frames_;
    const bool same = has_last_ && last_ == picture;
    last_ = picture;
    has_last_ = true;
    waited_ = window_to_show ? waited_ + 1 : 0;
    const bool window_due = waited_ > 0 && waited_ <= kWindowWaitFrames;
    settled_ = !window_due && (frames_ >= kMaxFrames || (frames_ >= kMinFrames && same));
    return !settled_;
  }
  [[nodiscard]] bool settled() const { return settled_; }

  // What the frame loop tells of each frame, right after ImGui::NewFrame(): input polled while
  // frames were already running restarts the count, as input that woke the loop does. A click
  // released in the count's last frame would otherwise end it before what the click opened is
  // drawn, and one pressed and released within that frame would never reach ImGui's release.
  void frame_begun(const ImGuiIO& io);
  // Right after ImGui::Render() of the current context: true when another frame must follow
  // at once, as it must too while input is held back for the frames to come (`input_held`:
  // keys tapped between two frames, played one a frame). The same decision for the program's
  // loop and for the tests.
  bool frame_rendered(bool input_held = false);

 private:
  int frames_ = 0;
  std::uint64_t last_ = 0;
  bool has_last_ = false;
  bool settled_ = false;
  int waited_ = 0;
  ImVec2 last_mouse_{-FLT_MAX, -FLT_MAX};
};

// A fingerprint of what a frame draws: every vertex, index, clip rectangle and texture of its
// draw lists.
[[nodiscard]] std::uint64_t picture_of(const ImDrawData* data);

// Whether the frame ImGui has just begun brought input: the pointer moved, entered or left, a
// button or key went down or up, the wheel turned or text was typed. `last_mouse` is where the
// pointer stood in the frame before, and is moved on.
[[nodiscard]] bool input_in_frame(const ImGuiIO& io, ImVec2& last_mouse);

// Whether ImGui, after rendering a frame, holds back a window that it draws in a frame to come:
// a popup, combo list, menu or tooltip that appeared in this frame stays hidden while it
// measures itself, and a popup opened after the code that begins it is drawn from the next
// frame on. Windows hidden for lasting reasons (a child scrolled out of sight) do not count.
[[nodiscard]] bool window_to_show(const ImGuiContext& context);

}  // namespace qv
