#pragma once
// A session's end (SIGTERM, SIGHUP, SIGINT): the handlers are held from the program's first
// instant to its exit and only note the request; while the frame loop runs, a watch wakes it
// for one, and the loop saves and closes.
#include <functional>
#include <thread>

namespace qv {

// Installs the one handler of SIGTERM, SIGHUP and SIGINT, once per process (later calls do
// nothing), and never takes it back: a request before the window exists, or a second one while
// the program tears down, is noted and changes nothing else. A SIGINT ignored at the first call,
// as a background job of a non-interactive shell starts, stays ignored: that shell's Ctrl+C is
// meant for the job in front. So does a SIGHUP ignored then (nohup): whoever started the program
// asked it to outlive its terminal. The three are unblocked too, should whoever started the
// program have left them blocked; call it on the main thread before any other thread starts, so
// that every thread inherits that.
void hold_end_signals();

// Wakes the frame loop for an end signal. While the watch lives, its thread calls `wake` once
// after the first end signal arrives, so a loop asleep in a wait the signal does not end (GLFW's
// goes on through the interrupted call) gets to act on it. The thread sleeps in a read of the
// pipe the handler writes to, so it wakes as the signal arrives, and the watch's end wakes it the
// same way. A request from before the watch is the loop's to see in `raised()`.
class EndSignalWatch {
 public:
  explicit EndSignalWatch(std::function<void()> wake);
  ~EndSignalWatch();
  EndSignalWatch(const EndSignalWatch&) = delete;
  EndSignalWatch& operator=(const EndSignalWatch&) = delete;
  // Whether an end signal arrived since the handlers were held, with or without a watch.
  [[nodiscard]] static bool raised();

 private:
  int pipe_read_ = -1;
  int pipe_write_ = -1;
  std::thread watcher_;
};

}  // namespace qv
