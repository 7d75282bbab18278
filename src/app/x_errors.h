#pragma once
// The program's one handler of X protocol errors, for every connection it has to the X server.
// Xlib's own default prints the error and ends the process, and any other client can make one
// of the program's requests fail: a program that asks for the clipboard and destroys its window
// before the answer makes the answer fail with BadWindow. So:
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

}  // namespace qv
