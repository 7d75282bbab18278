// A session's end signalled while the frame loop sleeps: the handler runs on the thread the
// signal interrupts, and the watching thread must see it and wake the loop. (The flag between
// the two is what a thread sanitizer build of this test checks.)
#include "app/end_signal.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace qv {
namespace {

// What the watch's wake did, for the test thread to wait on.
struct Wakes {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  std::thread::id thread;

  void wake() {
    std::lock_guard lock(mutex);
    ++count;
    thread = std::this_thread::get_id();
    changed.notify_all();
  }
  // A bound only against a hang.
  bool wait_for_one() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(30), [&] { return count > 0; });
  }
};

TEST(EndSignalWatch, AnEndSignalWakesTheLoopFromTheWatchingThreadAndTheOldHandlerComesBack) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // Ignored before the watch: a watch that failed to catch it leaves the test running.
    struct sigaction ignore {}, before {}, after {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(sig, &ignore, &before), 0);
    Wakes wakes;
    {
      EndSignalWatch watch([&] { wakes.wake(); });
      EXPECT_FALSE(EndSignalWatch::raised());
      ASSERT_EQ(std::raise(sig), 0);  // handled on this thread before raise returns
      EXPECT_TRUE(EndSignalWatch::raised());
      ASSERT_TRUE(wakes.wait_for_one());
      EXPECT_NE(wakes.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(wakes.count, 1);
    ASSERT_EQ(sigaction(sig, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
  }
}

// The threads of this process, by kernel id.
std::set<pid_t> task_ids() {
  std::set<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  return ids;
}

// The one thread that started since `before`.
std::optional<pid_t> new_task(const std::set<pid_t>& before) {
  std::optional<pid_t> found;
  for (const pid_t id : task_ids()) {
    if (before.contains(id)) continue;
    if (found) return std::nullopt;
    found = id;
  }
  return found;
}

// The call a thread is asleep in, as the kernel reports it.
struct BlockedCall {
  long number = -1;
};

// Waits (a bound only against a hang) until the thread is asleep in a call other than a futex
// (the thread's own start may wait on one), and names that call.
std::optional<BlockedCall> wait_until_asleep(pid_t tid) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream stat_file(task + "/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
    const auto name_end = stat.rfind(')');
    const char state = name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : '?';
    std::ifstream syscall_file(task + "/syscall");
    std::string first;
    syscall_file >> first;
    if (state == 'S' && !first.empty() && first != "running") {
      const long number = std::stol(first);
      if (number >= 0 && number != SYS_futex) return BlockedCall{number};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

// A read has no timeout: a thread asleep in one before the signal, and woken after it, was woken
// by the handler itself, not by looking again after an interval. The handler may run on the
// thread the test raises it on or on the watching thread, whose read it then interrupts.
TEST(EndSignalWatch, TheWatchingThreadSleepsInAReadThatTheSignalItselfEnds) {
  struct Case {
    const char* name;
    std::function<void(pid_t watcher)> deliver;
  };
  const Case cases[] = {
      {"raised on the test's thread", [](pid_t) { ASSERT_EQ(std::raise(SIGTERM), 0); }},
      {"sent to the watching thread",
       [](pid_t watcher) { ASSERT_EQ(syscall(SYS_tgkill, getpid(), watcher, SIGTERM), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &ignore, &before), 0);
    Wakes wakes;
    {
      const std::set<pid_t> tasks = task_ids();
      EndSignalWatch watch([&] { wakes.wake(); });
      const std::optional<pid_t> watcher = new_task(tasks);
      ASSERT_TRUE(watcher);
      const std::optional<BlockedCall> asleep = wait_until_asleep(*watcher);
      ASSERT_TRUE(asleep);
      EXPECT_EQ(asleep->number, SYS_read);
      EXPECT_EQ(wakes.count, 0);
      c.deliver(*watcher);
      ASSERT_TRUE(wakes.wait_for_one());
      EXPECT_TRUE(EndSignalWatch::raised());
    }
    EXPECT_EQ(wakes.count, 1);
    ASSERT_EQ(sigaction(SIGTERM, &before, nullptr), 0);
  }
}

// Each open descriptor of this process and whether it is closed on exec.
std::map<int, bool> open_fds() {
  std::map<int, bool> fds;
  for (int fd = 0; fd < 1024; ++fd)
    if (const int flags = fcntl(fd, F_GETFD); flags >= 0) fds[fd] = (flags & FD_CLOEXEC) != 0;
  return fds;
}

// A watch that ends with no signal wakes its own thread rather than leaving it asleep (and
// does not wake the loop for it), and what
// it opened is closed on exec while it lives (an opener or lp started meanwhile must not hold
// it) and closed when it ends.
TEST(EndSignalWatch, TheWatchsEndWakesItsThreadAndItsDescriptorsAreNoChildsAndGoWithIt) {
  const std::map<int, bool> before = open_fds();
  const std::set<pid_t> tasks = task_ids();
  auto wakes = std::make_shared<std::atomic<int>>(0);
  auto watch = std::make_unique<EndSignalWatch>([wakes] { ++*wakes; });
  for (const auto& [fd, cloexec] : open_fds()) {
    if (before.contains(fd)) continue;
    SCOPED_TRACE("descriptor " + std::to_string(fd));
    EXPECT_TRUE(cloexec);
  }
  const std::optional<pid_t> watcher = new_task(tasks);
  ASSERT_TRUE(watcher);
  const std::optional<BlockedCall> asleep = wait_until_asleep(*watcher);
  ASSERT_TRUE(asleep);
  EXPECT_EQ(asleep->number, SYS_read);

  // Ended on a thread of its own, so a watch that never wakes fails the test instead of hanging it.
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> done = ended->get_future();
  std::thread([watch = std::move(watch), ended]() mutable {
    watch.reset();
    ended->set_value();
  }).detach();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // Its thread is gone, not left asleep on a pipe nobody writes to (a bound only against a hang:
  // the kernel lets a joined thread go a moment after it returns).
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (task_ids().contains(*watcher) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(task_ids().contains(*watcher));
  EXPECT_EQ(open_fds(), before);
  EXPECT_EQ(*wakes, 0);
}

}  // namespace
}  // namespace qv
