#pragma once
// Where a click went down and came up. The window system's ImGui back end reads the pointer's
// place only as a frame starts, and on X11 that reading is where the pointer is at that moment:
// on a slow machine a press, a release and the moves after them, polled by one frame, would all
// happen where the pointer went last, so a click would land on whatever control the pointer had
// moved on to, and a scroll bar dragged quickly would start beside itself. The window system's
// own events say where each button went down: a button event comes after the motion events
// that led to it, so the last place the motion events reported is the button's. The frames
// that see a press and a release see the pointer there.
#include <imgui.h>

#include <optional>

struct GLFWwindow;

namespace qv {

class PressPlace {
 public:
  // A motion event's own place, or the place where the pointer entered the window.
  void moved(ImVec2 at) { pointer_ = at; }
  // The pointer entered or left the window, or the window moved or took a new size under it
  // (which the X server reports with no motion): a place from before says nothing of where the
  // pointer stands in it.
  void crossed() { pointer_.reset(); }
  // A button went down where the last motion event left the pointer. A release noted before it
  // is lost to the back end (it holds the button down for the frame after a press), so it is
  // dropped too.
  void pressed() {
    if (press_) return;
    press_ = Event{pointer_};
    release_.reset();
  }
  // A button came up where the last motion event left the pointer.
  void released() {
    if (!release_) release_ = Event{pointer_};
  }
  // Right after the back end polled a frame's input: the frame that sees the press sees the
  // pointer where it went down, and the one that sees the release (this one, or the next after a
  // press) where it came up; other frames, and a press or release with no motion reported since
  // the pointer came in, keep the back end's own reading.
  void apply(ImGuiIO& io) {
    if (!ImGui::IsMousePosValid(&io.MousePos)) {
      press_.reset();
      release_.reset();
      return;
    }
    std::optional<Event>& seen = press_ ? press_ : release_;
    if (!seen) return;
    if (seen->at) io.MousePos = *seen->at;
    seen.reset();
  }

 private:
  struct Event {
    std::optional<ImVec2> at;  // none: no motion reported since the pointer came in
  };
  std::optional<ImVec2> pointer_;
  std::optional<Event> press_;
  std::optional<Event> release_;
};

// The window system's callbacks that feed the program's one PressPlace, as the frame loop
// installs them: every button ImGui acts on counts.
struct PressCallbacks {
  void (*moved)(GLFWwindow*, double x, double y);
  void (*entered)(GLFWwindow*, int entered);
  void (*button)(GLFWwindow*, int button, int action, int mods);
  void (*window_moved)(GLFWwindow*, int x, int y);
  void (*resized)(GLFWwindow*, int width, int height);
};
[[nodiscard]] const PressCallbacks& press_callbacks();
// Installs them on the window, before ImGui's back end installs its own (which calls the
// button's and the entry's first). The window's position and size callbacks call whatever was
// installed before them.
void install_press_callbacks(GLFWwindow* window);
// Right after the back end polled a frame's input (PressPlace::apply on the program's one).
void apply_press_places(ImGuiIO& io);

}  // namespace qv
