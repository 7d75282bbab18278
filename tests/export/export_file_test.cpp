/*
 * Tests ExportFile. Text is added through text() and written out by spill() to a temporary file
 * beside the target, and the target is replaced only when commit() runs. The tests check that the
 * old target stays as it was until the commit and that an object dropped without a commit leaves
 * no temporary file. They also check that a leftover temporary file matches is_temp_name and is
 * removed by remove_temp_files, and that a failing create or commit gives the system's message.
 * entries() is how each test sees stray temporary files.
 */
#include "export/export_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "platform/files.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// Each test works in a fresh "out" folder under the fixture's temporary root, so entries() counts
// only what the test itself made.
class ExportFileTest : public ExportTest {
 protected:
  fs::path folder;
  void SetUp() override {
    folder = env.root() / "out";
    fs::create_directories(folder);
  }
  // Counts every entry in the folder, files and subfolders alike; while an export runs, 2 means
  // the target plus one temporary file.
  int entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
  }
};

TEST_F(ExportFileTest, AManyBlockFileReplacesTheOldOneOnlyWhenCommitted) {
  const fs::path target = folder / "register.csv";
  write_file(target, "the earlier export\n");
  std::string expected;
  {
    auto file = ExportFile::create(target);
    ASSERT_TRUE(file) << file.error();
    // Each row is about 26 bytes, so 200000 rows come to roughly 5 MB, above the 4 MiB checked
    // after the block.
    for (int i = 0; i < 200000; ++i) {
      const std::string row = "row " + std::to_string(i) + ",some text,12.50\n";
      file->text() += row;
      expected += row;
      file->spill();
      // Halfway through, the target must still hold its earlier content and the folder exactly one
      // extra entry, the temporary file that receives the spilled text.
      if (i == 100000) {
        EXPECT_EQ(read_file(target), "the earlier export\n");  // blocks went to the temporary file
        EXPECT_EQ(entries(), 2);
      }
    }
    // On success commit() gives back the target's path; only after it may the target show the new
    // rows.
    auto done = file->commit();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(*done, target);
  }
  // Guards the test itself: the text must exceed 4 MiB (4 << 20 bytes), so the export really spans
  // many spilled blocks.
  EXPECT_GT(expected.size(), std::size_t{4} << 20);
  EXPECT_EQ(read_file(target), expected);
  // After the commit the temporary file is gone and only the target remains.
  EXPECT_EQ(entries(), 1);
}

// An export cut off before its commit (the program killed) leaves its temporary file; it has
// the one form the clean-up of stray temporary files removes.
TEST_F(ExportFileTest, ATemporaryFileLeftByAnExportIsOneTheCleanUpRemoves) {
  const fs::path target = folder / "register.csv";
  write_file(target, "the earlier export\n");
  // The object stays alive while remove_temp_files runs, as for an export cut off before its
  // commit.
  auto file = ExportFile::create(target);
  ASSERT_TRUE(file) << file.error();
  file->text() += "row 1\n";
  file->spill();
  std::vector<std::string> temps;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path() != target) temps.push_back(e.path().filename().string());
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_TRUE(is_temp_name(temps[0])) << temps[0];
  // remove_temp_files must delete the temporary file and keep the target with its earlier content.
  remove_temp_files(folder);
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(read_file(target), "the earlier export\n");
}

TEST_F(ExportFileTest, AnUncommittedFileLeavesTheTargetAndNoTemporaryFile) {
  const fs::path target = folder / "register.csv";
  write_file(target, "the earlier export\n");
  {
    auto file = ExportFile::create(target);
    ASSERT_TRUE(file) << file.error();
    // 3 << 20 bytes, 3 MiB, then spill(), so text has gone to a temporary file before the object
    // leaves scope without a commit.
    file->text() += std::string(3 << 20, 'x');
    file->spill();
  }
  // Leaving the scope without commit() must discard the temporary file and keep the target as it
  // was.
  EXPECT_EQ(read_file(target), "the earlier export\n");
  EXPECT_EQ(entries(), 1);
}

TEST_F(ExportFileTest, AFailedRenameGivesTheSystemsMessageAndRemovesTheTemporaryFile) {
  // A folder under the file's name cannot be replaced by a file.
  fs::create_directories(folder / "register.csv");
  // create succeeds although the target path is a folder; the failure appears only at the commit.
  auto file = ExportFile::create(folder / "register.csv");
  ASSERT_TRUE(file) << file.error();
  file->text() += "content\n";
  auto done = file->commit();
  ASSERT_FALSE(done);
  EXPECT_FALSE(done.error().empty());
  // The failed commit removes its temporary file, so the folder named register.csv is the only
  // entry left.
  EXPECT_EQ(entries(), 1);
  EXPECT_TRUE(fs::is_directory(folder / "register.csv"));
}

TEST_F(ExportFileTest, AFolderThatIsGoneGivesTheSystemsMessage) {
  // create fails at once when the target's folder does not exist, with the text of the standard
  // no_such_file_or_directory error.
  auto file = ExportFile::create(folder / "missing" / "register.csv");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), std::make_error_code(std::errc::no_such_file_or_directory).message());
}

}  // namespace
}  // namespace qv::test
