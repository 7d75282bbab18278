#pragma once
// A session's end (SIGTERM, SIGHUP) while the frame loop runs: the handler only notes it and
// writes a byte to a pipe, a watching thread asleep on that pipe wakes the loop, and the loop
// saves and closes.
#include <csignal>
#include <functional>
#include <thread>

namespace qv {

// SIGTERM and SIGHUP are noted for as long as the watch lives, and its thread calls `wake` once
// after either arrives, so a loop asleep in a wait the signal does not end (GLFW's goes on
// through the interrupted call) gets to act on it. The thread sleeps in a read of the pipe the
// handler writes to, so it wakes as the signal arrives, and the watch's end wakes it the same
// way. The handlers from before come back when the watch ends.
class EndSignalWatch {
 public:
  explicit EndSignalWatch(std::function<void()> wake);
  ~EndSignalWatch();
  EndSignalWatch(const EndSignalWatch&) = delete;
  EndSignalWatch& operator=(const EndSignalWatch&) = delete;
  // Whether an end signal arrived since the watch began.
  [[nodiscard]] static bool raised();

 private:
  struct sigaction old_term_ {};
  struct sigaction old_hup_ {};
  int pipe_read_ = -1;
  int pipe_write_ = -1;
  std::thread watcher_;
};

}  // namespace qv
