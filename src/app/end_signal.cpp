#include "app/end_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace qv {
namespace {

// Written by the handler on whichever thread the signal interrupts and read by the watching
// thread: an atomic, which unlike a volatile flag is safe across threads, and lock-free, which
// is what makes it safe in a handler.
std::atomic<int> g_end_signal{0};
// The pipe's write end for the handler; -1 while no watch has one.
std::atomic<int> g_wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Only lock-free atomics and write(2), which are safe in a handler. The first signal writes the
// one byte the watch needs; errno goes back as it was, since the handler may interrupt a call
// whose caller is about to read it.
extern "C" void on_end_signal(int) {
  if (g_end_signal.exchange(1) != 0) return;
  const int saved_errno = errno;
  if (const int fd = g_wake_fd.load(); fd >= 0) {
    const char byte = 1;
    if (write(fd, &byte, 1) < 0) {
    }
  }
  errno = saved_errno;
}

}  // namespace

EndSignalWatch::EndSignalWatch(std::function<void()> wake) {
  g_end_signal.store(0);
  // Closed on exec, so an opener or lp started later holds no end of it. The write end does not
  // block (a handler must never wait); the read end does, so the thread sleeps without a
  // timeout until a byte comes.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) == 0) {
    pipe_read_ = fds[0];
    pipe_write_ = fds[1];
    fcntl(pipe_write_, F_SETFL, fcntl(pipe_write_, F_GETFL) | O_NONBLOCK);
    g_wake_fd.store(pipe_write_);
  }
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &old_term_);
  sigaction(SIGHUP, &action, &old_hup_);
  // Without a pipe nothing could wake the thread; the loop then acts on the signal at its
  // next event.
  if (pipe_read_ < 0) return;
  watcher_ = std::thread([fd = pipe_read_, wake = std::move(wake)] {
    char byte = 0;
    // A signal handled on this thread ends the read early; the byte it wrote is still there.
    while (read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    // The byte came from the handler or from the watch's end.
    if (g_end_signal.load()) wake();
  });
}

EndSignalWatch::~EndSignalWatch() {
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGHUP, &old_hup_, nullptr);
  if (watcher_.joinable()) {
    const char byte = 0;
    if (write(pipe_write_, &byte, 1) < 0) {
    }
    watcher_.join();
  }
  g_wake_fd.store(-1);
  if (pipe_read_ >= 0) close(pipe_read_);
  if (pipe_write_ >= 0) close(pipe_write_);
}

bool EndSignalWatch::raised() { return g_end_signal.load() != 0; }

}  // namespace qv
