#include "app/key_taps.h"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

namespace qv {
namespace {

// The keys ImGui reads are the ones its key map names (the back end fills it at its start). A
// letter or Space types a character too, which comes through the character queue; ImGui reads
// the key itself only as a shortcut, with Ctrl held (the program keeps ImGui's non-Mac
// behaviours, where Super is no shortcut key).
bool read_by_imgui(const ImGuiIO& io, int key, int mods) {
  bool mapped = false;
  for (const int k : io.KeyMap) mapped = mapped || k == key;
  if (!mapped) return false;
  const bool types = key == GLFW_KEY_SPACE || (key >= GLFW_KEY_A && key <= GLFW_KEY_Z);
  return !types || (mods & GLFW_MOD_CONTROL) != 0;
}

// The modifiers as the back end sets them after each key event: from the modifier keys' states
// (which KeyTaps never shows otherwise).
void back_end_mods(ImGuiIO& io) {
  io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
  io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
  io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
  io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

// ImGui moves the keyboard to another field over the next frame: a Tab (or the program's
// SetKeyboardFocusHere) submits the move in one frame, the next NewFrame lands it, and the field
// it lands on starts its edit in that frame and drops that frame's characters.
bool focus_moving() {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  return g && (g->NavMoveSubmitted || g->NavNextActivateId != 0);
}

}  // namespace

void KeyTaps::key(const ImGuiIO& io, int key, int action, int mods) {
  if (key < 0 || key >= kKeys) return;  // GLFW_KEY_UNKNOWN, which the back end skips too
  if (action == GLFW_RELEASE) {
    down_[key] = false;
    return;
  }
  // GLFW_REPEAT: a held key's repeat, which ImGui makes itself from the time it is held.
  if (action != GLFW_PRESS) return;
  down_[key] = true;
  // The back end queues each character as it comes: those in its queue now came before the
  // press.
  if (read_by_imgui(io, key, mods))
    presses_.push_back({key, mods, received_ + static_cast<std::uint64_t>(io.InputQueueCharacters.Size)});
}

void KeyTaps::show(ImGuiIO& io, int key, bool down) {
  io.KeysDown[key] = down;
  shown_.push_back(key);
}

void KeyTaps::show_mods(ImGuiIO& io, int mods) {
  io.KeyCtrl = (mods & GLFW_MOD_CONTROL) != 0;
  io.KeyShift = (mods & GLFW_MOD_SHIFT) != 0;
  io.KeyAlt = (mods & GLFW_MOD_ALT) != 0;
  io.KeySuper = (mods & GLFW_MOD_SUPER) != 0;
  mods_shown_ = true;
}

void KeyTaps::apply(ImGuiIO& io) {
  // What the frame before showed in the back end's place goes back to the back end's reading
  // (which a key event since has set as well).
  for (const int k : shown_) io.KeysDown[k] = down_[k];
  shown_.clear();
  if (mods_shown_) back_end_mods(io);
  mods_shown_ = false;
  // The characters typed since, held in order with the presses.
  for (const ImWchar c : io.InputQueueCharacters) held_.push_back(c);
  received_ += static_cast<std::uint64_t>(io.InputQueueCharacters.Size);
  io.InputQueueCharacters.resize(0);

  std::uint64_t hand_to = received_;  // with no press waiting, every character typed
  // While the keyboard moves, what was typed after the key that moved it waits for the field
  // it lands on; a move that never settles holds nothing for long.
  moving_frames_ = focus_moving() ? moving_frames_ + 1 : 0;
  if (moving_frames_ > 0 && moving_frames_ <= kMaxMovingFrames) {
    for (const Press& waiting : presses_) show(io, waiting.key, false);
    hand_to = handed_;
  } else if (!presses_.empty()) {
    const Press next = presses_.front();
    for (const Press& waiting : presses_) show(io, waiting.key, false);
    hand_to = next.after;
    // ImGui's reading of the frame before, kept until ImGui::NewFrame(): -1 when it saw the key up.
    const bool seen_down = io.KeysDownDuration[next.key] >= 0.0f;
    const bool text_before_ctrl = (next.mods & GLFW_MOD_CONTROL) != 0 && handed_ < next.after;
    if (seen_down || text_before_ctrl) {
      // A frame without the press: its key up, and the characters before it typed without Ctrl
      // (GLFW gives no character while Ctrl is held).
      show_mods(io, next.mods & ~GLFW_MOD_CONTROL);
    } else {
      show(io, next.key, true);
      show_mods(io, next.mods);
      presses_.pop_front();
    }
  }
  for (; handed_ < hand_to; ++handed_) {
    io.InputQueueCharacters.push_back(held_.front());
    held_.pop_front();
  }
}

namespace {

// The program has one window; GLFW's callbacks carry no state of ours.
KeyTaps& key_taps() {
  static KeyTaps taps;
  return taps;
}

void on_key(GLFWwindow*, int key, int, int action, int mods) { key_taps().key(ImGui::GetIO(), key, action, mods); }

}  // namespace

KeyCallback key_tap_callback() { return on_key; }

void install_key_taps(GLFWwindow* window) { glfwSetKeyCallback(window, on_key); }

void apply_key_taps(ImGuiIO& io) { key_taps().apply(io); }

bool key_taps_pending() { return key_taps().pending(); }

}  // namespace qv
