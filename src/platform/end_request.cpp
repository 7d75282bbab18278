#include "platform/end_request.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace qv {
namespace {

std::atomic<bool> g_requested{false};
// Made once and never closed, so a handler can never write into a number given to another file.
std::atomic<int> g_fd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

}  // namespace

void prepare_end_request() {
  static std::once_flag made;
  std::call_once(made, [] {
    // Closed on exec, so no child holds it; the write never blocks a handler.
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    g_fd.store(fd);
    // A request that came while the descriptor was being made found none to write to.
    if (fd >= 0 && g_requested.load()) {
      const std::uint64_t one = 1;
      if (::write(fd, &one, sizeof one) < 0) {
      }
    }
  });
}

// The flag first, then the descriptor: a wait that read the flag unset before polling made the
// descriptor before that read, so this finds it and wakes the poll.
void request_end() noexcept {
  if (g_requested.exchange(true)) return;
  const int saved_errno = errno;
  if (const int fd = g_fd.load(); fd >= 0) {
    const std::uint64_t one = 1;
    if (::write(fd, &one, sizeof one) < 0) {
    }
  }
  errno = saved_errno;
}

bool end_requested() noexcept { return g_requested.load(); }

int end_request_fd() noexcept { return g_fd.load(); }

}  // namespace qv
