#pragma once
// The keyboard as the window system gives it to the program: each key and character event goes
// through the callback the program installs on its window and then the GLFW back end's own, as
// GLFW calls them; and the program's frame loop run from there until it would wait for input.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <string_view>

#include "app/app_driver.h"
#include "app/frame_settle.h"
#include "app/key_taps.h"

namespace qv::test {

// The window system's key and character events, as GLFW hands them to the callback the program
// installs and then to the ImGui back end's own (imgui_impl_glfw.cpp: ImGui_ImplGlfw_KeyCallback
// calls ours first, then sets io.KeysDown and the modifiers from it; ImGui_ImplGlfw_CharCallback
// queues the character).
class Keyboard {
 public:
  // The key map the back end sets at its start.
  Keyboard() {
    ImGuiIO& io = ImGui::GetIO();
    const int map[][2] = {{ImGuiKey_Tab, GLFW_KEY_TAB},         {ImGuiKey_LeftArrow, GLFW_KEY_LEFT},
                          {ImGuiKey_RightArrow, GLFW_KEY_RIGHT}, {ImGuiKey_UpArrow, GLFW_KEY_UP},
                          {ImGuiKey_DownArrow, GLFW_KEY_DOWN},   {ImGuiKey_PageUp, GLFW_KEY_PAGE_UP},
                          {ImGuiKey_PageDown, GLFW_KEY_PAGE_DOWN}, {ImGuiKey_Home, GLFW_KEY_HOME},
                          {ImGuiKey_End, GLFW_KEY_END},          {ImGuiKey_Insert, GLFW_KEY_INSERT},
                          {ImGuiKey_Delete, GLFW_KEY_DELETE},    {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE},
                          {ImGuiKey_Space, GLFW_KEY_SPACE},      {ImGuiKey_Enter, GLFW_KEY_ENTER},
                          {ImGuiKey_Escape, GLFW_KEY_ESCAPE},    {ImGuiKey_KeyPadEnter, GLFW_KEY_KP_ENTER},
                          {ImGuiKey_A, GLFW_KEY_A},              {ImGuiKey_C, GLFW_KEY_C},
                          {ImGuiKey_V, GLFW_KEY_V},              {ImGuiKey_X, GLFW_KEY_X},
                          {ImGuiKey_Y, GLFW_KEY_Y},              {ImGuiKey_Z, GLFW_KEY_Z}};
    for (const auto& m : map) io.KeyMap[m[0]] = m[1];
  }

  // A key event; X11 passes the modifiers held before it. `ours` false: only the back end's
  // callback, as a program without the program's own one.
  void key(int key, int action, bool ours = true) {
    ImGuiIO& io = ImGui::GetIO();
    int mods = 0;
    if (io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL]) mods |= GLFW_MOD_CONTROL;
    if (io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT]) mods |= GLFW_MOD_SHIFT;
    if (io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT]) mods |= GLFW_MOD_ALT;
    if (ours) key_tap_callback()(nullptr, key, 0, action, mods);
    if (action == GLFW_PRESS) io.KeysDown[key] = true;
    if (action == GLFW_RELEASE) io.KeysDown[key] = false;
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
  }
  void press(int k) { key(k, GLFW_PRESS); }
  void release(int k) { key(k, GLFW_RELEASE); }
  void tap(int k) {
    press(k);
    release(k);
  }
  // Ctrl down, the key down and up, Ctrl up.
  void chord(int k) {
    press(GLFW_KEY_LEFT_CONTROL);
    tap(k);
    release(GLFW_KEY_LEFT_CONTROL);
  }
  // Each character of `text` (digits, letters, space) tapped: its key down, the character (GLFW
  // gives it right after the press), its key up; a capital with Shift held around it.
  void tap_text(std::string_view text) {
    for (const char c : text) {
      const bool capital = c >= 'A' && c <= 'Z';
      int k = GLFW_KEY_SPACE;
      if (c >= '0' && c <= '9') k = GLFW_KEY_0 + (c - '0');
      if (c >= 'a' && c <= 'z') k = GLFW_KEY_A + (c - 'a');
      if (capital) k = GLFW_KEY_A + (c - 'A');
      if (capital) press(GLFW_KEY_LEFT_SHIFT);
      press(k);
      ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
      release(k);
      if (capital) release(GLFW_KEY_LEFT_SHIFT);
    }
  }
};

// The program's frame loop over a driver: the key taps played, and frames drawn at once while
// the loop would draw them (a press or characters held back, a repaint asked for now).
class FrameLoop {
 public:
  explicit FrameLoop(AppDriver& d) : d_(d) {
    d_.on_input_polled = [](ImGuiIO& io) { apply_key_taps(io); };
    d_.on_frame_begun = [this] { settle_.frame_begun(ImGui::GetIO()); };
    d_.on_frame_rendered = [this] { again_ = settle_.frame_rendered(key_taps_pending()); };
  }
  // The events given came between two frames; the loop runs as the program's does from there,
  // drawing frames at once until it would wait for input. The frames it drew.
  int run() {
    settle_.on_input();
    again_ = true;
    int frames = 0;
    while (again_ && frames < 200) {
      d_.frame();
      ++frames;
      if (d_.repaint_after() && *d_.repaint_after() <= 0) again_ = true;
    }
    EXPECT_FALSE(again_) << "the loop did not settle";
    return frames;
  }
  // No press or character is left for the next test (the program's one KeyTaps lives on).
  void drain() {
    for (int i = 0; i < 100 && key_taps_pending(); ++i) d_.frame();
    EXPECT_FALSE(key_taps_pending());
  }

 private:
  AppDriver& d_;
  SettleAfterInput settle_;
  bool again_ = false;
};

// A click in the field with this id, scrolled into view first, as a person clicks: it takes the
// keyboard. False (and a failure) when no single field has the id.
inline bool click_field(AppDriver& d, std::string_view id) {
  if (!d.click_id(id)) return false;
  d.frame();
  return true;
}

}  // namespace qv::test
