/*
 * Checks how documents_folder picks the documents folder. It uses the XDG_DOCUMENTS_DIR line of
 * user-dirs.dirs when that value is absolute or starts with $HOME, otherwise Documents under the
 * home folder, and the temporary folder when there is no usable home. Each case builds a fresh
 * TempEnv and relies on its root's home subfolder being the home folder, so every expected path is
 * built from env.root() / "home".
 */
#include "platform/documents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::TempEnv;
using test::write_file;

TEST(DocumentsFolder, FollowsUserDirsThenHomeThenTemporaryFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> user_dirs;  // content of $XDG_CONFIG_HOME/user-dirs.dirs
    std::string expected;                  // relative to the home folder unless absolute
  };
  // Only an absolute value or one beginning with "$HOME" followed by a slash or the closing quote
  // counts. A commented line, a bare relative value, $HOMEWORK and an unclosed quote all fall back
  // to Documents. A later line overrides an earlier one even with leading blanks, spaces around
  // the equals sign and CRLF endings.
  const Case cases[] = {
      {"no file", std::nullopt, "Documents"},
      {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers"},
      {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/shared docs\"\n", "/srv/shared docs"},
      {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", ""},
      {"comment only", "# XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Documents"},
      {"relative value", "XDG_DOCUMENTS_DIR=\"Papers\"\n", "Documents"},
      {"not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "Documents"},
      {"unclosed quote", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\n", "Documents"},
      {"escapes", "XDG_DOCUMENTS_DIR=\"$HOME/O'Brien \\\"Docs\\\"\"\n", "O'Brien \"Docs\""},
      {"last wins, blanks, CRLF", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\r\n  XDG_DOCUMENTS_DIR = \"$HOME/B\"\r\n", "B"},
      {"other keys only", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "Documents"},
  };
  for (const auto& c : cases) {
    // A fresh TempEnv per case means a file written for one case never reaches the next, and the
    // "no file" case depends on that.
    TempEnv env;
    fs::path home = env.root() / "home";
    if (c.user_dirs) write_file(home / ".config" / "user-dirs.dirs", *c.user_dirs);
    auto got = documents_folder();
    ASSERT_TRUE(got) << c.name;
    // Example: "Papers" gives home/Papers, "/srv/shared docs" stays as it is, and "" from the
    // "home itself" case is the home folder itself, since home / "" would end in a separator and
    // compare unequal.
    fs::path want = fs::path(c.expected).is_absolute() ? fs::path(c.expected)
                    : c.expected.empty()               ? home
                                                       : home / c.expected;
    EXPECT_EQ(*got, want) << c.name;
  }
}

TEST(DocumentsFolder, ReadsTheDefaultConfigFolderAndFallsBackToTemp) {
  TempEnv env;
  fs::path home = env.root() / "home";
  write_file(home / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");

  // Without XDG_CONFIG_HOME the file under $HOME/.config counts; a relative value is no value.
  env.set_env("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(*documents_folder(), home / "Dokumente");
  env.set_env("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(*documents_folder(), home / "Dokumente");

  // An explicit config folder wins over $HOME/.config.
  fs::path config = env.root() / "cfg";
  write_file(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/opt/papers\"\n");
  env.set_env("XDG_CONFIG_HOME", config.string());
  EXPECT_EQ(*documents_folder(), fs::path("/opt/papers"));

  // "$HOME/..." cannot be expanded without a home, and there is no home to fall back on.
  write_file(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  // The config file still names $HOME/Papers, and neither that value nor a Documents folder under
  // home can be formed without HOME.
  env.set_env("HOME", std::nullopt);
  fs::path tmp = env.root() / "tmp";
  fs::create_directories(tmp);
  // The temporary folder comes from TMPDIR, pointed at a folder the test created, so the expected
  // answer is known exactly.
  env.set_env("TMPDIR", tmp.string());
  EXPECT_EQ(*documents_folder(), tmp);

  // A relative HOME counts as no home. With XDG_CONFIG_HOME unset, no config file can be located
  // either, so the answer is again the temporary folder.
  env.set_env("HOME", "not/absolute");
  env.set_env("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(*documents_folder(), tmp);
}

}  // namespace
}  // namespace qv
