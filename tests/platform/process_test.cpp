// Child processes with an argument vector, and the zenity file dialog built on them.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/file_dialog.h"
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

}  // namespace
}  // namespace qv
