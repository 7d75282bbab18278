// Child processes with an argument vector, and the zenity file dialog built on them.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/end_request.h"
#include "platform/file_dialog.h"
#include "support/fresh_child.h"
#include "support/temp_env.h"

namespace qv {
namespace {

// The pid a test's script wrote to `file`; 0 when there is none.
pid_t pid_in(const std::filesystem::path& file) {
  const std::string text = test::read_file(file);
  return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
}

// Whether the process still runs: a dead one waiting for its reaper does not.
bool runs(pid_t pid) {
  const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
  const auto paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return false;
  const char state = stat[paren + 2];
  return state != 'Z' && state != 'X';
}

// Whether a process of the group still runs; one that only waits for its reaper does not (what
// the program started is reaped, once the program has gone, by whoever adopts it).
bool group_runs(pid_t group) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = test::read_file(entry.path() / "stat");
    const auto paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    char state = 0;
    int ppid = 0, pgrp = 0;
    if (std::sscanf(stat.c_str() + paren + 1, " %c %d %d", &state, &ppid, &pgrp) == 3 && pgrp == group &&
        state != 'Z' && state != 'X')
      return true;
  }
  return false;
}

TEST(RunProcess, ArgumentsReachTheProgramVerbatim) {
  // No shell: quotes, semicolons and dollars are plain characters of the arguments.
  auto r = run_process("printf", {"[%s]", "a b", "c;rm -rf x", "$HOME", "'q'"});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->exit_status, 0);
  EXPECT_EQ(r->out, "[a b][c;rm -rf x][$HOME]['q']");
  EXPECT_EQ(r->err, "");
}

TEST(RunProcess, ExitStatusAndStandardErrorAreCaptured) {
  auto f = run_process("false", {});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->exit_status, 1);
  auto ls = run_process("ls", {"/qv-no-such-folder"});
  ASSERT_TRUE(ls);
  EXPECT_NE(ls->exit_status, 0);
  EXPECT_NE(ls->err.find("qv-no-such-folder"), std::string::npos);
}

TEST(RunProcess, LargeOutputDoesNotBlock) {
  auto r = run_process("head", {"-c", "300000", "/dev/zero"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out.size(), 300000u);
}

// With a deadline, a program still running at it is killed and the wait ends there; one gone in
// time has finished, also when a child it left behind holds its output open.
TEST(RunProcess, ADeadlineEndsTheWait) {
  struct Case {
    const char* name;
    std::vector<std::string> script;  // sh -c
    bool finished;
  };
  const Case cases[] = {
      {"done in time", {"-c", "printf done"}, true},
      {"still running", {"-c", "exec sleep 30"}, false},
      {"gone in time, its child holding the output", {"-c", "sleep 30 & printf done"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    auto r = run_process("sh", c.script, start + std::chrono::milliseconds(300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(r.has_value(), c.finished);
    if (c.finished) {
      EXPECT_EQ(r->out, "done");
    } else {
      EXPECT_EQ(r.error(), "sh did not finish in time");
    }
  }
}

// The program's exit ends the wait, with its status and what it wrote, though a child it left
// behind holds its output open for 10 s: the wait ends well inside that, within 2 s.
TEST(RunProcess, TheProgramsExitEndsTheWait) {
  struct Case {
    const char* name;
    std::optional<std::chrono::milliseconds> deadline;
    int status;
  };
  const Case cases[] = {
      {"without a deadline", std::nullopt, 0},
      {"within a deadline", std::chrono::milliseconds(5000), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempEnv env;
    const auto child_pid = env.root() / "child";
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> until;
    if (c.deadline) until = start + *c.deadline;
    auto r = run_process(
        "sh", {"-c", "sleep 10 & echo $! > \"$1\"; printf done; exit " + std::to_string(c.status), "sh", child_pid},
        until);
    const auto took = std::chrono::steady_clock::now() - start;
    if (const pid_t child = pid_in(child_pid); child > 0) ::kill(child, SIGKILL);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->exit_status, c.status);
    EXPECT_EQ(r->out, "done");
    EXPECT_LT(took, std::chrono::seconds(2));
  }
}

// At the deadline the program is killed with what it started: its child no longer runs, and the
// program itself is reaped, not left a zombie.
TEST(RunProcess, ADeadlineEndsWhatTheProgramStartedToo) {
  test::TempEnv env;
  const auto dir = env.root();
  // The child would run until the test's folder is gone.
  auto r = run_process("sh",
                       {"-c",
                        "(while [ -d \"$1\" ]; do sleep 0.05; done) & echo $! > \"$1/child\"; echo $$ > \"$1/self\"; "
                        "wait",
                        "sh", dir.string()},
                       std::chrono::steady_clock::now() + std::chrono::milliseconds(1000));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "sh did not finish in time");
  const pid_t self = pid_in(dir / "self");
  const pid_t child = pid_in(dir / "child");
  ASSERT_GT(self, 0);
  ASSERT_GT(child, 0);
  EXPECT_EQ(::waitpid(self, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  // SIGKILL lands at once, though not within the sender's call; its reaper is not ours.
  for (int i = 0; i < 200 && runs(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(runs(child));
}

// The program's end asked for from another thread a moment after the program wrote `started`, as
// a signal handler asks it: with the platform call itself (no interrupted call wakes the wait
// then), or with a real SIGTERM to the process through a handler that makes that call.
void request_end_soon(std::filesystem::path started, bool by_signal = false) {
  std::thread([started = std::move(started), by_signal] {
    for (int i = 0; i < 1000 && !std::filesystem::exists(started); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (by_signal) {
      ::kill(::getpid(), SIGTERM);
    } else {
      request_end();
    }
  }).detach();
}

extern "C" void end_on_signal(int) { request_end(); }

// No child of this process is left, running or unreaped.
bool no_child_left() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// An end request ends the wait at once however the program takes SIGTERM: it goes at once, it
// ignores it (and is killed a moment later), or it goes and leaves a child that ignores it in
// its group (killed with the group). The program is reaped and what it started no longer runs.
// These run in a child process: the request is for good.
TEST(RunProcess, TheEndRequestEndsTheWaitAndWhatTheProgramStarted) {
  struct Case {
    const char* name;
    std::string script;  // sh -c, with the test's folder as $1
    bool by_signal = false;
  };
  const Case cases[] = {
      {"goes at SIGTERM", "echo $$ > \"$1/self\"; exec sleep 30"},
      {"goes at SIGTERM, a real SIGTERM asking", "echo $$ > \"$1/self\"; exec sleep 30", true},
      {"ignores SIGTERM", "trap '' TERM; echo $$ > \"$1/self\"; sleep 30"},
      {"leaves a child ignoring SIGTERM",
       "(trap '' TERM; exec sleep 30) & echo $! > \"$1/child\"; echo $$ > \"$1/self\"; wait"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::in_fresh_child([&] {
      using test::need;
      struct sigaction action {};
      action.sa_handler = end_on_signal;
      sigemptyset(&action.sa_mask);
      need(::sigaction(SIGTERM, &action, nullptr) == 0, "sigaction");
      test::TempEnv env;
      const auto dir = env.root();
      request_end_soon(dir / "self", c.by_signal);
      const auto start = std::chrono::steady_clock::now();
      auto r = run_process("sh", {"-c", c.script, "sh", dir.string()});
      const auto took = std::chrono::steady_clock::now() - start;
      need(r.has_value(), "ended as a run, not an error");
      need(r->end == ProcessEnd::EndRequested, "said ended at the request");
      need(took < std::chrono::seconds(1), "returned within a second");
      const pid_t self = pid_in(dir / "self");
      need(self > 0, "the program ran");
      need(::kill(self, 0) == -1 && errno == ESRCH, "the program is gone and reaped");
      need(no_child_left(), "no child left unreaped");
      need(std::filesystem::exists(dir / "child") == c.script.starts_with("("), "the child started");
      // SIGKILL lands at once, though not within the sender's call.
      for (int i = 0; i < 200 && group_runs(self); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      need(!group_runs(self), "nothing of its group runs");
    });
  }
}

// A wait begun after the request ends at once, and the program is not even started.
TEST(RunProcess, AWaitBegunAfterTheEndRequestIsNone) {
  test::in_fresh_child([] {
    using test::need;
    test::TempEnv env;
    const auto marker = env.root() / "started";
    request_end();
    const auto start = std::chrono::steady_clock::now();
    auto r = run_process("sh", {"-c", "touch \"$1\"; sleep 30", "sh", marker.string()},
                         start + std::chrono::seconds(60));
    need(std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500), "returned at once");
    need(r.has_value() && r->end == ProcessEnd::EndRequested, "said ended at the request");
    need(!std::filesystem::exists(marker), "not started");
    need(no_child_left(), "no child");
  });
}

TEST(RunProcess, MissingProgramIsAnErrorText) {
  auto r = run_process("qv-no-such-program", {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Could not run qv-no-such-program: No such file or directory");
  auto d = spawn_detached("qv-no-such-program", {"x"});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "Could not run qv-no-such-program: No such file or directory");
}

TEST(SpawnDetached, StartsWithoutWaiting) {
  test::TempEnv env;
  auto marker = env.root() / "done";
  ASSERT_TRUE(spawn_detached("touch", {marker.string()}));
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(FileDialog, ZenityArguments) {
  FileDialogRequest logo{"Choose company logo", {{"Images", {"png", "jpg", "jpeg", "webp", "bmp"}}}};
  EXPECT_EQ(zenity_file_args(logo),
            (std::vector<std::string>{"--file-selection", "--title=Choose company logo",
                                      "--file-filter=Images | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.webp *.WEBP "
                                      "*.bmp *.BMP"}));
  EXPECT_EQ(zenity_file_args(FileDialogRequest{}), std::vector<std::string>{"--file-selection"});
}

// A stand-in zenity on PATH, so each answer of the real one can be shown.
class FakeZenity : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = env_.root() / "bin";
    std::filesystem::create_directories(bin_);
    env_.set_env("PATH", bin_.string() + ":/usr/bin:/bin");
    env_.set_env("DISPLAY", ":77");
    env_.set_env("WAYLAND_DISPLAY", std::nullopt);
  }
  void zenity(const std::string& body) {
    auto p = bin_ / "zenity";
    test::write_file(p, "#!/bin/sh\n" + body + "\n");
    ::chmod(p.c_str(), 0755);
  }
  test::TempEnv env_;
  std::filesystem::path bin_;
};

TEST_F(FakeZenity, ChosenFileCancelAndFailures) {
  zenity("echo '/home/u/My Logo.png'");
  auto chosen = open_file_dialog({"Choose company logo", {}});
  ASSERT_TRUE(chosen) << chosen.error();
  ASSERT_TRUE(*chosen);
  EXPECT_EQ(**chosen, std::filesystem::path("/home/u/My Logo.png"));

  zenity("echo 'Gtk-Message: mapped without a transient parent' >&2; exit 1");
  auto cancelled = open_file_dialog({});
  ASSERT_TRUE(cancelled) << cancelled.error();
  EXPECT_FALSE(*cancelled);

  zenity("echo '(zenity:1): Gtk-WARNING **: cannot open display: :77' >&2; exit 1");
  auto no_display = open_file_dialog({});
  ASSERT_FALSE(no_display);
  EXPECT_NE(no_display.error().find("cannot open display"), std::string::npos);

  zenity("exit 255");
  auto broken = open_file_dialog({});
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), "The file dialog failed: exit status 255");
}

TEST_F(FakeZenity, NoDisplayOrNoProgramIsAnErrorNotACancel) {
  zenity("echo /never");
  env_.set_env("DISPLAY", std::nullopt);
  auto r = open_file_dialog({});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Cannot show the file dialog: no display is available.");

  env_.set_env("DISPLAY", ":77");
  std::filesystem::remove(bin_ / "zenity");
  env_.set_env("PATH", bin_.string());
  auto missing = open_file_dialog({});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Could not run zenity: No such file or directory");
}

// The program's end request closes an open dialog at once and chooses nothing, as a cancel does
// (no error to show); a dialog asked for after it does not open.
TEST_F(FakeZenity, TheEndRequestClosesTheDialogChoosingNothing) {
  struct Case {
    const char* name;
    bool before;
  };
  for (const Case c : {Case{"during the dialog", false}, Case{"before it", true}}) {
    SCOPED_TRACE(c.name);
    test::in_fresh_child([&] {
      using test::need;
      zenity("echo $$ > \"${0%/*}/pid\"; sleep 30; echo /chosen/late.png");
      if (c.before) {
        request_end();
      } else {
        request_end_soon(bin_ / "pid");
      }
      const auto start = std::chrono::steady_clock::now();
      auto chosen = open_file_dialog({"Choose company logo", {}});
      need(std::chrono::steady_clock::now() - start < std::chrono::seconds(1), "returned within a second");
      need(chosen.has_value(), "no error");
      need(!chosen->has_value(), "nothing chosen");
      const pid_t dialog = pid_in(bin_ / "pid");
      need(c.before ? dialog == 0 : dialog > 0, c.before ? "the dialog never opened" : "the dialog opened");
      need(no_child_left(), "the dialog reaped");
    });
  }
}

}  // namespace
}  // namespace qv
