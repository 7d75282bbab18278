#pragma once
// Where a click went down and came up. The window system's ImGui back end reads the pointer's
// place only as a frame starts, so on a slow machine a press, a release and the moves between
// them, polled by one frame, would all happen where the pointer went last: a click would land on
// whatever control the pointer had moved on to, and a scroll bar dragged quickly would start
// beside itself. The frames that see the press and the release see the pointer where each
// happened.
#include <imgui.h>

#include <optional>

namespace qv {

class PressPlace {
 public:
  // The left button went down with the pointer `at`. A release noted before it is lost to the
  // back end (it holds the button down for the frame after a press), so it is dropped too.
  void pressed(ImVec2 at) {
    if (press_) return;
    press_ = at;
    release_.reset();
  }
  // The left button came up with the pointer `at`.
  void released(ImVec2 at) {
    if (!release_) release_ = at;
  }
  // Right after the back end polled a frame's input: the frame that sees the press sees the
  // pointer where it went down, and the one that sees the release (this one, or the next after a
  // press) where it came up; other frames keep the back end's own reading.
  void apply(ImGuiIO& io) {
    if (!ImGui::IsMousePosValid(&io.MousePos)) {
      press_.reset();
      release_.reset();
    } else if (press_) {
      io.MousePos = *press_;
      press_.reset();
    } else if (release_) {
      io.MousePos = *release_;
      release_.reset();
    }
  }

 private:
  std::optional<ImVec2> press_;
  std::optional<ImVec2> release_;
};

}  // namespace qv
