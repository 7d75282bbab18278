#pragma once
// Keys tapped between two frames. ImGui 1.86 reads a key only as "down now": the GLFW back end
// sets io.KeysDown from each key event, and a frame looks at it as it starts. A key that went
// down and came up while a slow frame was drawn (or while a busy machine held the program) is
// never seen down by any frame, so a BackSpace, an arrow or a Ctrl+A tapped then is lost, while
// the characters typed around it are queued and kept: the field ends up with the wrong text.
// Mouse buttons have it already (the back end holds a pressed button down for a frame).
//
// The window system's events come in order, so each press of a key ImGui reads is queued with
// the modifiers GLFW passed with it and its place among the typed characters, and the frames
// play the queue, one press a frame:
//   - the frame that plays a press sees its key down and the press's modifiers, so that a chord
//     tapped whole (Ctrl down, A down and up, Ctrl up) counts as that chord; a key still held
//     when its press has been played is left to the back end's reading from then on, so a held
//     key is held across frames as before, ImGui's key repeat included;
//   - a key that came up before its frame shows up in the next frame;
//   - a press waiting for its turn shows its key up; one whose key the frame before saw down
//     (a second tap of the same key) waits one frame more that shows it up, so that it reads as
//     a new press;
//   - a typed character waits until the presses typed before it have been played. A field
//     takes a frame's characters before its keys, so the characters typed before a press go in
//     the frame that plays it, and those after the last press in the frame after; but a field
//     drops a frame's characters while Ctrl is down, so the characters before a press with Ctrl
//     get a frame of their own first;
//   - while ImGui moves the keyboard to another field (a Tab played, or the scan field's
//     Enter after which the program gives the field the keyboard again), nothing more is played:
//     the field that takes the keyboard starts its edit in the frame the move lands and drops
//     that frame's characters, so what was typed after the Tab or the Enter waits for the frame
//     after, and then goes into that field in the order typed.
// The modifier keys themselves are not among the keys ImGui reads (they are not in io.KeyMap):
// a frame sees them through the modifiers of the press it plays, and else as the back end has
// them.
#include <imgui.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

struct GLFWwindow;

namespace qv {

class KeyTaps {
 public:
  // A GLFW key event, as the back end's key callback passes it on before it sets io.KeysDown
  // (`io` is the context's, holding the characters the back end queued since the last frame).
  void key(const ImGuiIO& io, int key, int action, int mods);
  // Right after the back end polled a frame's input, before ImGui::NewFrame(): sets the keys,
  // modifiers and queued characters this frame sees.
  void apply(ImGuiIO& io);
  // A press or typed characters are held back for a frame to come: the loop must draw it at
  // once, without waiting for new input.
  [[nodiscard]] bool pending() const { return !presses_.empty() || handed_ < received_; }

 private:
  struct Press {
    int key;
    int mods;             // GLFW_MOD_* as GLFW passed them with the press
    std::uint64_t after;  // the characters typed before it (a count since the start)
  };
  static constexpr int kKeys = static_cast<int>(sizeof(ImGuiIO::KeysDown) / sizeof(ImGuiIO::KeysDown[0]));
  // Shows `key` this frame as down or up, whatever the back end has.
  void show(ImGuiIO& io, int key, bool down);
  // Shows these modifiers this frame.
  void show_mods(ImGuiIO& io, int mods);

  std::deque<Press> presses_;
  std::array<bool, kKeys> down_{};  // each key as GLFW's events left it (as the back end has it)
  std::deque<ImWchar> held_;        // typed characters not yet handed to a frame, in order
  std::uint64_t received_ = 0;      // characters taken from ImGui's queue since the start
  std::uint64_t handed_ = 0;        // of them, those handed back to a frame
  std::vector<int> shown_;          // keys this frame shows otherwise than the back end has them
  bool mods_shown_ = false;         // the modifiers too
  // Frames in a row that began with ImGui moving the keyboard; past the bound the queue plays
  // on, so a move that lands nowhere holds nothing back for long.
  static constexpr int kMaxMovingFrames = 4;
  int moving_frames_ = 0;
};

// The window system's key callback that feeds the program's one KeyTaps, as the frame loop
// installs it (GLFW's signature).
using KeyCallback = void (*)(GLFWwindow*, int key, int scancode, int action, int mods);
[[nodiscard]] KeyCallback key_tap_callback();
// Installs it on the window, before ImGui's back end installs its own (which calls ours first).
void install_key_taps(GLFWwindow* window);
// Right after the back end polled a frame's input (KeyTaps::apply on the program's one).
void apply_key_taps(ImGuiIO& io);
// KeyTaps::pending on the program's one.
[[nodiscard]] bool key_taps_pending();

}  // namespace qv
