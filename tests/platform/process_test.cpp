// Child processes with an argument vector, and the zenity file dialog built on them.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/file_dialog.h"
#include "support/temp_env.h"

namespace qv {
namespace {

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

// With a deadline, a program still running at it is killed and the wait ends there, also when
// a child it left behind holds its output open.
TEST(RunProcess, ADeadlineEndsTheWait) {
  struct Case {
    const char* name;
    std::vector<std::string> script;  // sh -c
    bool finished;
  };
  const Case cases[] = {
      {"done in time", {"-c", "printf done"}, true},
      {"still running", {"-c", "exec sleep 30"}, false},
      {"gone, its child holding the output", {"-c", "sleep 30 & exit 0"}, false},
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
