#include "app/end_signal.h"

#include <atomic>
#include <chrono>
#include <utility>

namespace qv {
namespace {

// Written by the handler on whichever thread the signal interrupts and read by the watching
// thread: an atomic, which unlike a volatile flag is safe across threads, and lock-free, which
// is what makes it safe in a handler.
std::atomic<int> g_end_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_end_signal(int) { g_end_signal.store(1); }

}  // namespace

EndSignalWatch::EndSignalWatch(std::function<void()> wake) {
  g_end_signal.store(0);
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &old_term_);
  sigaction(SIGHUP, &action, &old_hup_);
  watcher_ = std::jthread([wake = std::move(wake)](std::stop_token stop) {
    while (!stop.stop_requested()) {
      if (g_end_signal.load()) {
        wake();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
}

EndSignalWatch::~EndSignalWatch() {
  watcher_.request_stop();
  watcher_.join();
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGHUP, &old_hup_, nullptr);
}

bool EndSignalWatch::raised() { return g_end_signal.load() != 0; }

}  // namespace qv
