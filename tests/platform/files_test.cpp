/*
 * Tests the file helpers, each test in its own TempEnv folder. copy_file_exclusive refuses any
 * existing name and reports failures as std::errc values. The atomic write and copy replace a
 * target whole through a temporary file beside it. safe_base_name reduces a given name to one last
 * component or a fallback, and is_inside_folder judges paths as they resolve on disk. entries_in
 * shows that no temporary file is left behind.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "support/temp_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempEnv;
using test::write_file;

// Counts the direct entries of dir, hidden ones included, without descending, so a leftover
// temporary file beside a target raises the count.
size_t entries_in(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(CopyFileExclusive, CopiesOnlyRegularFilesOntoFreeNames) {
  TempEnv env;
  fs::path src = env.root() / "src.bin";
  std::string bytes(200000, '\0');
  // i * 31 taken modulo 256 runs through every byte value in each 256-byte stretch, zero included,
  // so a copy that stops at a NUL or alters any byte value fails the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  write_file(src, bytes);

  fs::path to = env.root() / "copy.bin";
  // Success is an empty error code, which converts to false.
  EXPECT_FALSE(copy_file_exclusive(src, to));
  EXPECT_EQ(read_file(to), bytes);

  // An existing file, even an empty one or a dangling link, is never replaced.
  write_file(env.root() / "taken.bin", "keep");
  EXPECT_EQ(copy_file_exclusive(src, env.root() / "taken.bin"), std::errc::file_exists);
  EXPECT_EQ(read_file(env.root() / "taken.bin"), "keep");
  // The link points at a name that does not exist; the copy must count the link itself as taken
  // and not create its target through it, as the next check confirms.
  fs::create_symlink(env.root() / "nowhere", env.root() / "dangling");
  EXPECT_EQ(copy_file_exclusive(src, env.root() / "dangling"), std::errc::file_exists);
  EXPECT_FALSE(fs::exists(env.root() / "nowhere"));

  fs::create_directories(env.root() / "dir");
  // A directory or a missing source is refused with its own code, and neither failure leaves a
  // target file behind.
  EXPECT_EQ(copy_file_exclusive(env.root() / "dir", env.root() / "d.bin"), std::errc::is_a_directory);
  EXPECT_EQ(copy_file_exclusive(env.root() / "missing", env.root() / "m.bin"), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(env.root() / "d.bin"));
  EXPECT_FALSE(fs::exists(env.root() / "m.bin"));
}

TEST(AtomicFiles, ReplaceWholeAndLeaveNoTemporaryFile) {
  TempEnv env;
  fs::path dir = env.root() / "out";
  fs::path target = dir / "report.csv";
  write_file(target, "old");

  ASSERT_TRUE(write_file_atomic(target, "a,b\n1,2\n"));
  EXPECT_EQ(read_file(target), "a,b\n1,2\n");

  write_file(env.root() / "new.csv", "fresh");
  ASSERT_TRUE(copy_file_atomic(env.root() / "new.csv", target));
  EXPECT_EQ(read_file(target), "fresh");
  // Copying a file onto itself keeps it.
  ASSERT_TRUE(copy_file_atomic(target, target));
  EXPECT_EQ(read_file(target), "fresh");
  // One entry means report.csv alone is in the folder: neither atomic copy, including the copy
  // onto itself, left its temporary file.
  EXPECT_EQ(entries_in(dir), 1u);

  // A failed copy leaves the target as it was and no temporary file.
  auto missing = copy_file_atomic(env.root() / "missing.csv", target);
  ASSERT_FALSE(missing);
  // The error text is the system's message for the failure, without the path.
  EXPECT_EQ(missing.error(), "No such file or directory");
  EXPECT_EQ(read_file(target), "fresh");
  EXPECT_EQ(entries_in(dir), 1u);

  // The parent folder does not exist, so no temporary file can be made beside the target and the
  // write fails with the same message.
  auto no_folder = write_file_atomic(env.root() / "absent" / "x.txt", "x");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error(), "No such file or directory");

  // The temporary copy sits in the target's folder, named with a leading dot after the target,
  // which keeps a later rename onto the target on one filesystem.
  auto tmp = copy_to_temp_beside(env.root() / "new.csv", target);
  ASSERT_TRUE(tmp);
  EXPECT_EQ(tmp->parent_path(), dir);
  EXPECT_TRUE(tmp->filename().string().starts_with(".report.csv.tmp-"));
  EXPECT_EQ(read_file(*tmp), "fresh");
}

TEST(SafeBaseName, KeepsOnlyAHarmlessLastComponent) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The base name is the part after the last / or \. Control characters, DEL and C1 controls are
  // dropped before the name is judged, so ".\n." becomes ".." and is refused. An empty result,
  // ".", "..", and text that is not valid UTF-8, overlong forms included, give the fallback; other
  // non-ASCII letters and leading dots are kept.
  const Case cases[] = {
      {"po.pdf", "po.pdf"},
      {"/home/asha/scans/po.pdf", "po.pdf"},
      {"C:\\scans\\po.pdf", "po.pdf"},
      {"../../etc/passwd", "passwd"},
      {"..", "attachment.bin"},
      {".", "attachment.bin"},
      {"a/..", "attachment.bin"},
      {"scans/", "attachment.bin"},
      {"", "attachment.bin"},
      {"bill\n\t2025.pdf", "bill2025.pdf"},
      {"bill\x7f.pdf", "bill.pdf"},
      {"bill\xc2\x85.pdf", "bill.pdf"},      // NEL, a C1 control
      {".\n.", "attachment.bin"},            // ".." once the control is gone
      {"bill\xff.pdf", "attachment.bin"},    // not UTF-8
      {"bill\xc0\xae.pdf", "attachment.bin"},  // overlong "."
      {"बिल २०२५.pdf", "बिल २०२५.pdf"},
      {"résumé.docx", "résumé.docx"},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_base_name(c.in, "attachment.bin"), c.out) << c.in;
}

TEST(IsInsideFolder, JudgesRealPaths) {
  TempEnv env;
  fs::path root = env.root() / "data" / "attachments";
  // Builds a real tree: a folder two levels down, a sibling whose name starts with the root's
  // name, a folder outside, a link to that outside folder from inside, and a link inside pointing
  // at a file outside.
  fs::create_directories(root / "invoice" / "42");
  fs::create_directories(env.root() / "data" / "attachments2");
  fs::create_directories(env.root() / "elsewhere");
  fs::create_directory_symlink(env.root() / "elsewhere", root / "invoice" / "link_dir");
  fs::create_symlink(env.root() / "elsewhere" / "x.txt", root / "invoice" / "42" / "link_file");

  struct Case {
    fs::path p;
    bool inside;
  };
  // Paths are judged after ".." and folder links resolve, so invoice/../invoice stays inside and
  // link_dir/x.txt lands outside, while a final link is judged by where it sits. The root itself,
  // a path whose last step is "..", a missing parent folder and the empty path are outside, and
  // attachments2 is not taken as under attachments by its shared prefix.
  const Case cases[] = {
      {root / "invoice" / "42" / "po.pdf", true},
      {root / "invoice" / "42" / "link_file", true},  // the link itself, not its target
      {root / "invoice" / ".." / "invoice" / "42" / "po.pdf", true},
      {root / "invoice" / ".." / ".." / "quorvanest.db", false},
      {root / "invoice" / "link_dir" / "x.txt", false},
      {env.root() / "data" / "attachments2" / "x.txt", false},
      {env.root() / "data" / "quorvanest.db", false},
      {root, false},
      {root / "invoice" / "42" / "..", false},
      {root / "missing_dir" / "x.txt", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_inside_folder(c.p, root), c.inside) << c.p;
}

}  // namespace
}  // namespace qv
