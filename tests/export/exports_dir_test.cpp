/*
 * Tests exports_dir, which finds the user's documents folder, creates Quorvanest/exports inside it
 * and returns that path. It also tests export_file_name, which builds an export's file name from a
 * kind word and the period texts. The folder follows the user-dirs.dirs setting and falls back to
 * TMPDIR when neither HOME nor XDG_CONFIG_HOME is set; a failure to create it is the same error
 * the writers report.
 */
#include "export/exports_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/registers.h"
#include "export_fixture.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

using ExportsDirTest = ExportTest;

TEST_F(ExportsDirTest, TheFolderIsCreatedInsideQuorvanestInTheDocumentsFolder) {
  auto dir = exports_dir();
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, exports());
  EXPECT_TRUE(fs::is_directory(*dir));
  // An existing folder is no error.
  auto again = exports_dir();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *dir);
}

TEST_F(ExportsDirTest, TheUsersChosenDocumentsFolderIsFollowed) {
  // user-dirs.dirs under HOME/.config names the documents folder, and $HOME in it is replaced by
  // the home folder.
  write_file(env.root() / "home" / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  auto dir = exports_dir();
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, env.root() / "home" / "Papers" / "Quorvanest" / "exports");
}

TEST_F(ExportsDirTest, WithoutAnyUserFolderTheTemporaryFolderIsUsed) {
  fs::create_directories(env.root() / "tmp");
  env.set_env("HOME", std::nullopt);
  env.set_env("XDG_CONFIG_HOME", std::nullopt);
  env.set_env("TMPDIR", (env.root() / "tmp").string());
  auto dir = exports_dir();
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, env.root() / "tmp" / "Quorvanest" / "exports");
  EXPECT_TRUE(fs::is_directory(*dir));
}

TEST_F(ExportsDirTest, AFolderThatCannotBeCreatedGivesTheSystemsMessageAndNoFile) {
  // A plain file where the Quorvanest folder belongs makes creating the folders fail.
  write_file(env.root() / "home" / "Documents" / "Quorvanest", "a file where the folder should be");
  auto dir = exports_dir();
  ASSERT_FALSE(dir);
  EXPECT_FALSE(dir.error().empty());
  auto written = export_sales_csv({sample_invoice()}, "2026-04-01", "2026-04-30");
  ASSERT_FALSE(written);
  // The sales writer fails with the very message exports_dir gave, so no export file is written.
  EXPECT_EQ(written.error(), dir.error());
}

TEST(ExportFileNameTest, PeriodTextsAreKeptAsTypedButCannotLeaveTheFolder) {
  const struct {
    const char* from;
    const char* to;
    const char* name;
  } cases[] = {
      {"2026-04-01", "2026-04-30", "sales_register_2026-04-01_to_2026-04-30.csv"},
      {"1 Apr", "30 Apr", "sales_register_1 Apr_to_30 Apr.csv"},
      {"../../etc", "x", "sales_register_.._.._etc_to_x.csv"},
      {"a\\b", "c\nd", "sales_register_a_b_to_c_d.csv"},
      {"", "", "sales_register__to_.csv"},
  };
  // Spaces and dots are kept, while slashes, backslashes and line breaks become underscores, so
  // "../../etc" turns into a single name inside the folder.
  for (const auto& c : cases) {
    EXPECT_EQ(export_file_name("sales_register", c.from, c.to, ".csv"), c.name) << c.from << " " << c.to;
  }
}

}  // namespace
}  // namespace qv::test
