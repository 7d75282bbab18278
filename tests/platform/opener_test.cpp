#include "platform/opener.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/stub_programs.h"
#include "support/temp_env.h"

namespace qv {
namespace {

using test::StubPrograms;
using test::TempEnv;
using Args = std::vector<std::string>;

// Whatever the target holds reaches the opener as one argument, byte for byte: nothing is
// read by a shell on the way.
TEST(Opener, HandsTheTargetOverAsOneVerbatimArgument) {
  TempEnv env;
  StubPrograms bin(env, true);
  bin.add(default_opener(), 0);
  const std::vector<std::string> targets = {
      "/home/a b/Documents/Quorvanest/INV_1_2026-03-05.pdf",
      "/tmp/it's \"quoted\" & $(touch pwned) `id` ; x.pdf",
      "https://wa.me/919800000000?text=Invoice%20INV-1&x=1",
  };
  for (const std::string& target : targets) {
    std::filesystem::remove(bin.dir() / (std::string(default_opener()) + ".done"));
    ASSERT_TRUE(open_with_default_app(target).has_value()) << target;
    EXPECT_EQ(bin.args_of(default_opener()), Args{target});
  }
  EXPECT_FALSE(std::filesystem::exists(env.root() / "home" / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Opener, ATargetStartingWithADashIsNeverAnOption) {
  TempEnv env;
  StubPrograms bin(env, true);
  bin.add(default_opener(), 0);
  ASSERT_TRUE(open_with_default_app("--help.pdf").has_value());
  EXPECT_EQ(bin.args_of(default_opener()), Args{"./--help.pdf"});
}

TEST(Opener, FailuresAreReportedWithTheirReason) {
  TempEnv env;
  StubPrograms bin(env, true);
  const std::string opener = default_opener();

  // Nothing on PATH to open with.
  auto missing = open_with_default_app("/tmp/x.pdf");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "Could not run " + opener + ": No such file or directory");

  // The opener starts and gives up at once (no handler for the file type).
  bin.add(opener, 4);
  auto refused = open_with_default_app("/tmp/x.pdf", std::chrono::seconds(10));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), opener + " exited with status 4");

  auto empty = open_with_default_app("");
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error(), "Nothing to open");
}

// An opener that keeps running (it runs the viewer in the foreground) is not waited for: the
// call returns once the grace is over, while the stub still waits to be released. Its later
// failure exit belongs to the viewer and is no longer reported.
TEST(Opener, DoesNotWaitForAnOpenerThatKeepsRunning) {
  TempEnv env;
  StubPrograms bin(env);
  const std::filesystem::path release = bin.dir() / "release";
  const std::filesystem::path released = bin.dir() / "released";
  bin.add(default_opener(), 1,
          "while ! [ -e \"${0%/*}/release\" ]; do sleep 0.02; done\n: > \"${0%/*}/released\"");
  const bool opened = open_with_default_app("/tmp/x.pdf", std::chrono::milliseconds(50)).has_value();
  const bool still_running = !std::filesystem::exists(released);
  test::write_file(release, "");
  // The stub must be gone before the test's folder is removed.
  for (int i = 0; i < 1000 && !std::filesystem::exists(released); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(still_running);
  EXPECT_EQ(bin.args_of(default_opener()), Args{"/tmp/x.pdf"});
  EXPECT_TRUE(std::filesystem::exists(released));
}

// start_opener returns while the opener runs; the watch then says what it answered: a failing
// exit within the window is the opener's failure, and so is one of the opener's own statuses
// (1 to 3) whenever it comes, however busy the machine; a status a viewer also gives (4, a
// signal) after the window is that viewer closing, an opening. Nothing is known while it runs,
// past its window too. The wake comes once, for an exit that is an answer.
TEST(Opener, AStartedOpenerIsWatchedOffTheCallersThread) {
  using namespace std::chrono_literals;
  const std::string opener = default_opener();
  struct Case {
    const char* name;
    int status;
    std::chrono::milliseconds exit_after;  // after the release; 0: at once
    std::chrono::milliseconds window;
    std::optional<std::string> failure;    // the final answer's error; none: opened
    bool wakes;
  };
  const Case cases[] = {
      {"opens", 0, 0ms, 10'000ms, std::nullopt, true},
      {"gives up", 3, 0ms, 10'000ms, opener + " exited with status 3", true},
      {"dies by a signal", 128 + 9, 0ms, 10'000ms, opener + " exited with status 137", true},
      {"is refused by the viewer", 4, 0ms, 10'000ms, opener + " exited with status 4", true},
      {"finds no application after its window", 3, 600ms, 200ms, opener + " exited with status 3", true},
      {"finds no file after its window", 2, 600ms, 200ms, opener + " exited with status 2", true},
      {"gets bad arguments after its window", 1, 600ms, 200ms, opener + " exited with status 1", true},
      {"passes a viewer's failure on after its window", 4, 600ms, 200ms, std::nullopt, false},
      {"dies by a signal after its window", 128 + 9, 600ms, 200ms, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempEnv env;
    StubPrograms bin(env);
    const std::string wait =
        StubPrograms::held_until("release") + "\nsleep " + std::to_string(c.exit_after.count() / 1000.0);
    const std::string body = c.status == 137 ? wait + "\nkill -9 $$" : wait;
    bin.add(opener, c.status == 137 ? 0 : c.status, body);
    std::atomic<int> wakes = 0;
    auto watch = start_opener("/tmp/x.pdf", [&] { ++wakes; }, c.window);
    ASSERT_TRUE(watch.has_value()) << watch.error();
    EXPECT_FALSE(watch->answer().has_value()) << "nothing is known while it runs";
    if (c.window < 1000ms) {
      std::this_thread::sleep_for(c.window + 50ms);
      EXPECT_FALSE(watch->answer().has_value()) << "nor once it runs past its window";
    }
    test::write_file(bin.dir() / "release", "");
    const auto answer = watch->wait_for(10'000ms);
    // The wake comes after the answer is known; give one that should not come the time to.
    for (int i = 0; i < 500 && wakes == 0 && c.wakes; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(answer.has_value());
    if (c.failure) {
      ASSERT_FALSE(answer->has_value());
      EXPECT_EQ(answer->error(), *c.failure);
    } else {
      EXPECT_TRUE(answer->has_value()) << answer->error();
    }
    EXPECT_EQ(watch->answer(), answer) << "the answer does not change";
    EXPECT_EQ(wakes.load(), c.wakes ? 1 : 0);
  }
}

// When no thread can be started to watch it, the opener is waited for at once, within the
// grace: it is reaped (no zombie is left behind) and its quick answer is the watch's answer; one
// still running after the grace counts as opened, as for a caller outside the frame.
TEST(Opener, AnOpenerThatNoThreadCanWatchIsWaitedForAtOnce) {
  using namespace std::chrono_literals;
  const std::string opener = default_opener();
  struct Case {
    const char* name;
    int status;
    bool held;                          // runs until released, past the grace
    std::optional<std::string> failure;  // none: opened
  };
  const Case cases[] = {
      {"opens", 0, false, std::nullopt},
      {"gives up", 3, false, opener + " exited with status 3"},
      {"keeps running", 0, true, std::nullopt},
  };
  const WatchThreadStart no_thread = [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempEnv env;
    StubPrograms bin(env);
    const std::string record_pid = "echo $$ > \"${0%/*}/pid\"";
    bin.add(opener, c.status, record_pid + (c.held ? "\n" + StubPrograms::held_until("release") : ""));
    std::atomic<int> wakes = 0;
    std::optional<Result<OpenerWatch>> watch;
    EXPECT_NO_THROW(watch = start_opener("/tmp/x.pdf", [&] { ++wakes; }, kOpenerAnswerWindow, no_thread));
    ASSERT_TRUE(watch.has_value());
    ASSERT_TRUE(watch->has_value()) << watch->error();
    const auto answer = (*watch)->answer();
    ASSERT_TRUE(answer.has_value()) << "known when start_opener returns";
    if (c.failure) {
      ASSERT_FALSE(answer->has_value());
      EXPECT_EQ(answer->error(), *c.failure);
    } else {
      EXPECT_TRUE(answer->has_value()) << answer->error();
    }
    EXPECT_EQ(wakes.load(), 0) << "the caller has the answer in hand";
    ASSERT_EQ(bin.args_of(opener), Args{"/tmp/x.pdf"});
    for (int i = 0; i < 1000 && test::read_file(bin.dir() / "pid").empty(); ++i) std::this_thread::sleep_for(10ms);
    const pid_t pid = static_cast<pid_t>(std::stol(test::read_file(bin.dir() / "pid")));
    if (c.held) {
      EXPECT_EQ(::kill(pid, 0), 0) << "still running";
      test::write_file(bin.dir() / "release", "");
      int status = 0;
      EXPECT_EQ(::waitpid(pid, &status, 0), pid) << "the test reaps the one the program could not";
    } else {
      errno = 0;
      EXPECT_EQ(::kill(pid, 0), -1) << "reaped, no zombie";
      EXPECT_EQ(errno, ESRCH);
    }
  }
}

}  // namespace
}  // namespace qv
