#include "app/end_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <utility>

#include "platform/end_request.h"

namespace qv {
namespace {

// The live watch's pipe write end for the handler; -1 while no watch has one.
std::atomic<int> g_wake_fd{-1};
// Handlers between their read of g_wake_fd and their write's return. A watch's end waits until
// none is, after it has taken its descriptor out of g_wake_fd, so no handler writes to the
// number once it is closed and perhaps given to another file.
std::atomic<int> g_writing{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only lock-free atomics and write(2), which are safe in a handler. The platform's end request
// ends any wait for a child (a file dialog, a print) at once; then each signal writes a byte to
// the watch of the moment (a full pipe refuses it; the first byte is the one that counts). errno
// goes back as it was, since the handler may interrupt a call whose caller is about to read it.
extern "C" void on_end_signal(int) {
  const int saved_errno = errno;
  request_end();
  g_writing.fetch_add(1);
  if (const int fd = g_wake_fd.load(); fd >= 0) {
    const char byte = 1;
    if (write(fd, &byte, 1) < 0) {
    }
  }
  g_writing.fetch_sub(1);
  errno = saved_errno;
}

}  // namespace

void hold_end_signals() {
  static std::once_flag held;
  std::call_once(held, [] {
    // Before the handlers, which write to it.
    prepare_end_request();
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    const auto ignored = [](int sig) {
      struct sigaction now {};
      return sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    };
    const bool interrupt_ignored = ignored(SIGINT);
    const bool hangup_ignored = ignored(SIGHUP);
    sigaction(SIGTERM, &action, nullptr);
    if (!hangup_ignored) sigaction(SIGHUP, &action, nullptr);
    if (!interrupt_ignored) sigaction(SIGINT, &action, nullptr);
    // A launcher that takes its own signals through a signalfd may start the program with them
    // still blocked; each would stay pending until the SIGKILL that follows. Called on the main
    // thread before any other starts, so every later thread inherits the unblocked mask; after
    // the handlers, so one already pending is noted rather than ending the program. An ignored
    // one unblocked is still ignored.
    sigset_t ends;
    sigemptyset(&ends);
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&ends, sig);
    pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
  });
}

EndSignalWatch::EndSignalWatch(std::function<void()> wake) {
  // Closed on exec, so an opener or lp started later holds no end of it. The write end does not
  // block (a handler must never wait); the read end does, so the thread sleeps without a
  // timeout until a byte comes. Without a pipe there is no thread; the loop then acts on the
  // signal at its next event.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pipe_read_ = fds[0];
  pipe_write_ = fds[1];
  fcntl(pipe_write_, F_SETFL, fcntl(pipe_write_, F_GETFL) | O_NONBLOCK);
  watcher_ = std::thread([fd = pipe_read_, wake = std::move(wake)] {
    char byte = 0;
    ssize_t got = 0;
    // A signal handled on this thread ends the read early; the byte it wrote is still there.
    while ((got = read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    // A handler writes 1, the watch's end 0.
    if (got == 1 && byte == 1) wake();
  });
  g_wake_fd.store(pipe_write_);
}

EndSignalWatch::~EndSignalWatch() {
  if (pipe_write_ < 0) return;
  int mine = pipe_write_;
  g_wake_fd.compare_exchange_strong(mine, -1);
  // A handler that read the descriptor before it went is on its way and soon done (its write
  // does not block; one interrupting this thread ends before the loop goes on).
  while (g_writing.load() != 0) std::this_thread::yield();
  const char byte = 0;
  if (write(pipe_write_, &byte, 1) < 0) {
  }
  watcher_.join();
  close(pipe_read_);
  close(pipe_write_);
}

bool EndSignalWatch::raised() { return end_requested(); }

}  // namespace qv
