// A session's end signalled while the frame loop sleeps: the handler runs on the thread the
// signal interrupts, and the watching thread must see it and wake the loop. (The flag between
// the two is what a thread sanitizer build of this test checks.)
#include "app/end_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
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
  // A bound only against a hang: the watch looks ten times a second.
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

}  // namespace
}  // namespace qv
