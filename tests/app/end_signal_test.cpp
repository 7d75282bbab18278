// A session's end signalled from the program's first instant to its last: once held, the
// handlers stay, and while the frame loop sleeps the watch's thread must see a signal and wake
// it. The tests that hold the handlers run in a child process started afresh, so the test
// binary keeps its own dispositions and a signal that would end a program ends only the child.
// (The flag between the handler and the watching thread is what a thread sanitizer build of
// these tests checks.)
#include "app/end_signal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/file_dialog.h"
#include "support/fresh_child.h"
#include "support/temp_env.h"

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
  int seen() {
    std::lock_guard lock(mutex);
    return count;
  }
};

using test::in_fresh_child;
using test::need;

void set_disposition(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  need(sigaction(sig, &action, nullptr) == 0, "sigaction");
}

void (*disposition(int sig))(int) {
  struct sigaction now {};
  need(sigaction(sig, nullptr, &now) == 0, "sigaction");
  return now.sa_handler;
}

// Each open descriptor of this process and whether it is closed on exec.
std::map<int, bool> open_fds() {
  std::map<int, bool> fds;
  for (int fd = 0; fd < 1024; ++fd)
    if (const int flags = fcntl(fd, F_GETFD); flags >= 0) fds[fd] = (flags & FD_CLOEXEC) != 0;
  return fds;
}

// The read end of the pipe opened since `before`: the watch's.
std::optional<int> new_pipe_read_end(const std::map<int, bool>& before) {
  for (const auto& [fd, cloexec] : open_fds()) {
    struct stat st {};
    if (before.contains(fd) || fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) return fd;
  }
  return std::nullopt;
}

// The threads of this process, by kernel id.
std::set<pid_t> task_ids() {
  std::set<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  return ids;
}

// Whether the thread is asleep in a read of `fd`, as the kernel reports its state and its call
// (the call's number, then its arguments in hex).
bool asleep_reading(pid_t tid, int fd) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stat_file(task + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
  const auto name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size() || stat[name_end + 2] != 'S') return false;
  std::ifstream syscall_file(task + "/syscall");
  std::string number, first;
  syscall_file >> number >> first;
  if (number != std::to_string(SYS_read) || first.empty()) return false;
  return std::stol(first, nullptr, 16) == fd;
}

// The thread asleep in a read of `fd`, once one is (a bound only against a hang). It is known by
// that call, not by being the one new thread: a thread sanitizer starts a thread of its own when
// the program starts its first.
std::optional<pid_t> thread_reading(int fd) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < give_up) {
    for (const pid_t tid : task_ids())
      if (asleep_reading(tid, fd)) return tid;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

// Each end signal before any watch (as while the window system starts), during one (the frame
// loop) and after it (the teardown): noted, the loop woken once from the watch's thread, and the
// process still there to save and end with its own status. A SIGINT ignored at the start, as a
// background job's is, stays ignored throughout, and so does a SIGHUP under nohup. The three
// blocked at the start, as a launcher that reads its own through a signalfd may leave its
// child, are the program's to take all the same: blocked, each would wait for the SIGKILL.
TEST(EndSignalWatch, AnEndSignalIsHeldBeforeTheWatchDuringItAndAfterItAndWakesTheLoopOnce) {
  struct Case {
    const char* name;
    int sig;
    void (*at_start)(int);
    bool blocked_at_start;
    bool held;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, SIG_DFL, false, true},
      {"SIGHUP", SIGHUP, SIG_DFL, false, true},
      {"SIGINT", SIGINT, SIG_DFL, false, true},
      {"SIGINT ignored at the start", SIGINT, SIG_IGN, false, false},
      {"SIGHUP ignored at the start (nohup)", SIGHUP, SIG_IGN, false, false},
      {"started with TERM, HUP and INT blocked", SIGTERM, SIG_DFL, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in_fresh_child([&] {
      sigset_t ends;
      sigemptyset(&ends);
      for (const int sig : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&ends, sig);
      set_disposition(c.sig, c.at_start);
      if (c.blocked_at_start) need(sigprocmask(SIG_BLOCK, &ends, nullptr) == 0, "sigprocmask");
      hold_end_signals();
      const auto handler = disposition(c.sig);
      need(c.held ? handler != SIG_DFL && handler != SIG_IGN : handler == SIG_IGN, "held, or left ignored");
      sigset_t mask;
      need(sigprocmask(SIG_BLOCK, nullptr, &mask) == 0, "sigprocmask");
      for (const int sig : {SIGTERM, SIGHUP, SIGINT}) need(!sigismember(&mask, sig), "no end signal left blocked");
      need(!EndSignalWatch::raised(), "nothing raised at the start");

      need(std::raise(c.sig) == 0, "raise before the watch");
      need(EndSignalWatch::raised() == c.held, "noted before the watch");

      Wakes wakes;
      {
        EndSignalWatch watch([&] { wakes.wake(); });
        need(std::raise(c.sig) == 0, "raise during the watch");  // handled on this thread before raise returns
        if (c.held) {
          need(wakes.wait_for_one(), "the watch woke the loop");
          need(wakes.thread != std::this_thread::get_id(), "woken from the watch's thread");
        }
      }
      need(wakes.seen() == (c.held ? 1 : 0), "woken once, for a signal that is held");

      // A pipe opened now most likely takes the watch's numbers: the handler must write to none.
      int fds[2];
      need(pipe2(fds, O_NONBLOCK) == 0, "pipe");
      need(std::raise(c.sig) == 0, "raise after the watch");
      need(disposition(c.sig) == handler, "the same handler after the watch");
      char byte = 0;
      need(read(fds[0], &byte, 1) < 0 && errno == EAGAIN, "nothing written into a descriptor the watch had");
      need(wakes.seen() == (c.held ? 1 : 0), "no wake after the watch");
      need(EndSignalWatch::raised() == c.held, "noted throughout");
    });
  }
}

// A read has no timeout: a thread asleep in one on the watch's pipe before the signal, and woken
// after it, was woken by the handler itself, not by looking again after an interval. The handler
// may run on the thread the test raises it on or on the watching thread, whose read it then
// interrupts.
TEST(EndSignalWatch, TheWatchingThreadSleepsInAReadThatTheSignalItselfEnds) {
  struct Case {
    const char* name;
    std::function<void(pid_t watcher)> deliver;
  };
  const Case cases[] = {
      {"raised on the test's thread", [](pid_t) { need(std::raise(SIGTERM) == 0, "raise"); }},
      {"sent to the watching thread",
       [](pid_t watcher) { need(syscall(SYS_tgkill, getpid(), watcher, SIGTERM) == 0, "tgkill"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in_fresh_child([&] {
      hold_end_signals();
      Wakes wakes;
      {
        const std::map<int, bool> before = open_fds();
        EndSignalWatch watch([&] { wakes.wake(); });
        const std::optional<int> read_end = new_pipe_read_end(before);
        need(read_end.has_value(), "the watch opened a pipe");
        const std::optional<pid_t> watcher = thread_reading(*read_end);
        need(watcher.has_value(), "a thread sleeps in a read of the watch's pipe");
        need(*watcher != static_cast<pid_t>(syscall(SYS_gettid)), "not the test's thread");
        need(wakes.seen() == 0, "no wake before the signal");
        c.deliver(*watcher);
        need(wakes.wait_for_one(), "the signal woke the loop");
        need(EndSignalWatch::raised(), "noted");
      }
      need(wakes.seen() == 1, "woken once");
    });
  }
}

// A watch that ends with no signal wakes its own thread rather than leaving it asleep (and
// does not wake the loop for it), and what it opened is closed on exec while it lives (an
// opener or lp started meanwhile must not hold it) and closed when it ends. No handler is
// needed for that, so this runs in the test binary itself.
TEST(EndSignalWatch, TheWatchsEndWakesItsThreadAndItsDescriptorsAreNoChildsAndGoWithIt) {
  const std::map<int, bool> before = open_fds();
  auto wakes = std::make_shared<std::atomic<int>>(0);
  auto watch = std::make_unique<EndSignalWatch>([wakes] { ++*wakes; });
  for (const auto& [fd, cloexec] : open_fds()) {
    if (before.contains(fd)) continue;
    SCOPED_TRACE("descriptor " + std::to_string(fd));
    EXPECT_TRUE(cloexec);
  }
  const std::optional<int> read_end = new_pipe_read_end(before);
  ASSERT_TRUE(read_end);
  const std::optional<pid_t> watcher = thread_reading(*read_end);
  ASSERT_TRUE(watcher);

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

// An end signal while the frame waits for a child (an open file dialog, which has no deadline: a
// person is choosing) ends that wait at once through the handler the program holds: the dialog
// is closed, nothing is chosen, no error is shown, and the loop then sees the request. Ctrl+C
// on the program's terminal is a SIGINT that reaches only the program, not the dialog in its own
// process group, and must do the same.
TEST(EndSignalWatch, AnEndSignalClosesAnOpenFileDialogAtOnce) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    in_fresh_child([&] {
      hold_end_signals();
      test::TempEnv env;
      const auto bin = env.root() / "bin";
      std::filesystem::create_directories(bin);
      test::write_file(bin / "zenity", "#!/bin/sh\necho $$ > \"${0%/*}/pid\"\nsleep 30\necho /chosen/late.png\n");
      need(chmod((bin / "zenity").c_str(), 0755) == 0, "chmod");
      env.set_env("PATH", bin.string() + ":/usr/bin:/bin");
      env.set_env("DISPLAY", ":77");
      std::atomic<std::chrono::steady_clock::rep> sent{0};
      std::thread sender([&] {
        for (int i = 0; i < 1000 && !std::filesystem::exists(bin / "pid"); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sent = std::chrono::steady_clock::now().time_since_epoch().count();
        kill(getpid(), sig);
      });
      auto chosen = open_file_dialog({"Choose company logo", {}});
      const auto returned = std::chrono::steady_clock::now().time_since_epoch().count();
      sender.join();
      need(std::chrono::steady_clock::duration(returned - sent.load()) < std::chrono::seconds(1),
           "the dialog ended within a second of the signal");
      need(chosen.has_value() && !chosen->has_value(), "nothing chosen, no error");
      need(EndSignalWatch::raised(), "the loop sees the request");
      const std::string dialog = test::read_file(bin / "pid");
      need(!dialog.empty() && kill(std::stoi(dialog), 0) < 0 && errno == ESRCH, "the dialog gone and reaped");
    });
  }
}

}  // namespace
}  // namespace qv
