#pragma once
// The program's one handler of X protocol errors, for every connection it has to the X server.
// Xlib's own default prints the error and ends the process, and any other client can make one
// of the program's requests fail: a program that asks for the clipboard and destroys its window
// before the answer makes the answer fail with BadWindow. So:
//   - A BadWindow or BadDrawable (or GLX's own drawable errors) about the program's own window
//     on the connection that made it means another program destroyed the window (XDestroyWindow,
//     as `xdotool windowclose` does): it is noted in that window's OwnWindow and nothing is
//     said, and the frame loop ends the session as an end signal does.
//   - A protocol error on a connection a live XErrorCatch holds is noted in that catch, and
//     nothing else happens (the paste reader fails its read with it).
//   - Any other protocol error writes one line on standard error, naming the request and the
//     error, and the program goes on.
//   - The handler makes no X request and may be called on any thread (Xlib calls it on whichever
//     thread reads the connection the error came on).
//   - An IO error (the display gone) is left to Xlib, which ends the program.
// The handler is process-wide and anyone may replace it (Xlib's XSetErrorHandler), so
// stand_x_error_handler() is called once a frame before the events are read, and by what relies
// on it (the window's clipboard, each paste read).
#include <atomic>

struct _XDisplay;
struct GLFWwindow;

namespace qv {

// Puts the program's handler in place; true when it already was. Cheap: one Xlib call.
bool stand_x_error_handler();

// While it lives, the protocol errors of `display` are its own: caught() says whether one came.
// Errors that arrive on other threads are ordered against its end, so it may live on a stack.
class XErrorCatch {
 public:
  explicit XErrorCatch(_XDisplay* display);
  ~XErrorCatch();
  XErrorCatch(const XErrorCatch&) = delete;
  XErrorCatch& operator=(const XErrorCatch&) = delete;
  [[nodiscard]] bool caught() const { return caught_.load(); }

 private:
  friend struct XErrorRegistry;
  _XDisplay* display_;
  std::atomic<bool> caught_{false};
};

// The program's own window, from watch() until this goes: the X window and, where GLFW made one,
// its GLX drawable. Whatever the program asks of a window another program destroyed fails with
// one of the errors above, so gone() is the one sign of it the loop can trust (GLFW reads a
// destroyed window's size as whatever its stack held). Keep it past the display's close, whose
// last round trip brings the errors of the window's own teardown.
class OwnWindow {
 public:
  OwnWindow();
  ~OwnWindow();
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;
  // Takes `window`'s ids and asks the server for GLX's error codes: one round trip, so call it
  // on the thread that owns the window, before the loop.
  void watch(GLFWwindow* window);
  [[nodiscard]] bool gone() const { return gone_.load(); }

 private:
  friend struct XErrorRegistry;
  // Set once under the registry's lock; the handler reads them under it.
  _XDisplay* display_ = nullptr;
  unsigned long ids_[2] = {0, 0};
  int glx_first_error_ = -1;  // -1: the server has no GLX
  std::atomic<bool> gone_{false};
};

}  // namespace qv
