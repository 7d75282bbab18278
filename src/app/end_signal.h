#pragma once
// A session's end (SIGTERM, SIGHUP) while the frame loop runs: the handler only notes it, a
// watching thread wakes the loop, and the loop saves and closes.
#include <csignal>
#include <functional>
#include <thread>

namespace qv {

// SIGTERM and SIGHUP are noted for as long as the watch lives, and its thread calls `wake` once
// after either arrives, so a loop asleep in a wait the signal does not end (GLFW's goes on
// through the interrupted call) gets to act on it. The handlers from before come back when the
// watch ends.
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
  std::jthread watcher_;
};

}  // namespace qv
