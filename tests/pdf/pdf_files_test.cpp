/*
 * Tests where finished PDFs land on disk and how they get there. sanitize_file_name cleans the
 * name, pdf_folder picks the folder through its fallbacks, write_pdf_file puts the bytes there,
 * and save_and_open_pdf passes the result to the platform opener. Each test builds its own TempEnv
 * first, because the folder depends on environment variables it can change. Stub programs stand in
 * for the opener so that its arguments and exit status can be checked.
 */
#include "pdf_invoice/pdf_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/opener.h"
#include "support/stub_programs.h"
#include "support/temp_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::StubPrograms;
using test::TempEnv;

// The expectations below compare against this folder, so it has to be the home that TempEnv
// provides.
fs::path home_of(const TempEnv& env) { return env.root() / "home"; }

// Entries come in directory order, which is unspecified; callers compare only one-entry lists, so
// a longer expectation would need sorting first.
std::vector<std::string> folder_entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// The cases show the rule: each multi-byte UTF-8 character, each byte that is not part of a whole
// character, and each ASCII sign other than letters, digits, '-', '.' and '_' becomes exactly one
// '_'. The empty name stays empty.
TEST(SanitizeFileName, EveryOtherCharacterBecomesOneUnderscore) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"PO_PO/0007_2026-03-05.pdf", "PO_PO_0007_2026-03-05.pdf"},
      {"INV 12\xC3\xA9", "INV_12_"},                      // é: two bytes, one underscore
      {"R\xE2\x82\xAC" "5", "R_5"},                       // €: three bytes
      {"x\xF0\x9F\x98\x80y", "x_y"},                      // an emoji: four bytes
      {"a\\b:c*d?e\"f<g>h|i\tj", "a_b_c_d_e_f_g_h_i_j"},
      {"Az09-._", "Az09-._"},
      {"bad\xFF\xC3", "bad__"},                           // stray and cut-off bytes: one each
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_file_name(c.in), c.out) << c.in;
}

// One environment walks the resolution order step by step. First comes Documents under HOME, then
// the folder named in user-dirs.dirs with $HOME expanded, then the data folder's exports once HOME
// is unset, and an error once XDG_DATA_HOME is unset too.
TEST(PdfFolder, DocumentsFirstThenTheDataFolderThenNone) {
  TempEnv env;
  auto folder = pdf_folder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(*folder, home_of(env) / "Documents" / "Quorvanest");

  // The desktop's own Documents folder counts as the Documents folder.
  test::write_file(home_of(env) / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
  EXPECT_EQ(*pdf_folder(), home_of(env) / "Papiere" / "Quorvanest");

  // No home: no Documents folder, but the data folder can still be had.
  env.set_env("HOME", std::nullopt);
  EXPECT_EQ(*pdf_folder(), env.data_folder() / "exports" / "Quorvanest");

  env.set_env("XDG_DATA_HOME", std::nullopt);
  auto none = pdf_folder();
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error(), "Could not resolve documents directory");
  // With no folder at all, write_pdf_file returns the same message instead of writing anywhere.
  auto write = write_pdf_file("%PDF-1.4", "a.pdf");
  ASSERT_FALSE(write.has_value());
  EXPECT_EQ(write.error(), "Could not resolve documents directory");
}

TEST(WritePdfFile, WritesWholeFilesAndReplacesTheSameName) {
  TempEnv env;
  const fs::path folder = home_of(env) / "Documents" / "Quorvanest";
  auto first = write_pdf_file("first", "INV-1_2026-03-05.pdf");
  ASSERT_TRUE(first.has_value()) << first.error();
  EXPECT_EQ(*first, folder / "INV-1_2026-03-05.pdf");
  EXPECT_EQ(read_file(*first), "first");

  // Writing the same name again replaces the content in place: the same path comes back, and the
  // longer text shows nothing left of the first.
  auto second = write_pdf_file("second, longer", "INV-1_2026-03-05.pdf");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(read_file(*first), "second, longer");
  // One file, no numbered copies, no temporary file left behind.
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"INV-1_2026-03-05.pdf"});
}

TEST(WritePdfFile, NamesCannotLeaveTheFolder) {
  TempEnv env;
  const fs::path folder = home_of(env) / "Documents" / "Quorvanest";
  // Separators are replaced, not followed, so "../../escape.pdf" becomes a plain name inside the
  // folder.
  auto odd = write_pdf_file("x", "../../escape.pdf");
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(*odd, folder / ".._.._escape.pdf");

  // Names that are empty or only dots cannot name a file in the folder and are refused with the
  // system's invalid-argument text.
  for (const char* name : {"", ".", ".."}) {
    auto refused = write_pdf_file("x", name);
    ASSERT_FALSE(refused.has_value()) << name;
    EXPECT_EQ(refused.error(), "Failed to write PDF: Invalid argument");
  }
  // The listing proves that the refused names left nothing behind.
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{".._.._escape.pdf"});
}

TEST(WritePdfFile, FailuresSayWhatTheSystemSaid) {
  TempEnv env;
  const fs::path docs = home_of(env) / "Documents";

  // The Documents folder is known but unusable: reported, and the data folder stays unused.
  test::write_file(docs, "not a folder");
  // A regular file where Documents should be makes creating the folder fail. That error is passed
  // on without the write prefix, and nothing falls back to the data folder.
  auto blocked = write_pdf_file("x", "a.pdf");
  ASSERT_FALSE(blocked.has_value());
  EXPECT_FALSE(blocked.error().empty());
  EXPECT_FALSE(blocked.error().starts_with("Failed to write PDF")) << blocked.error();
  EXPECT_FALSE(fs::exists(env.data_folder() / "exports"));
  // Removed so the next case can create the real folder tree.
  fs::remove(docs);

  // Something that is not a file holds the name: the write fails and it stays as it was.
  fs::create_directories(docs / "Quorvanest" / "held.pdf" / "inside");
  // A non-empty directory named held.pdf blocks the final rename, so the error carries the write
  // prefix and the directory survives with its contents.
  auto held = write_pdf_file("x", "held.pdf");
  ASSERT_FALSE(held.has_value());
  EXPECT_TRUE(held.error().starts_with("Failed to write PDF: ")) << held.error();
  EXPECT_TRUE(fs::is_directory(docs / "Quorvanest" / "held.pdf" / "inside"));
  EXPECT_EQ(folder_entries(docs / "Quorvanest"), std::vector<std::string>{"held.pdf"});

  // 300 letters plus ".pdf" is 304 bytes, longer than the usual 255-byte name limit, so the
  // system's own message follows the prefix.
  auto too_long = write_pdf_file("x", std::string(300, 'a') + ".pdf");
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error(), "Failed to write PDF: File name too long");
}

TEST(SaveAndOpenPdf, OpensTheWrittenFileOrSaysWhyNot) {
  TempEnv env;
  // A home whose path needs quoting in any shell.
  const fs::path home = env.root() / "my \"odd\" home & 'co' $HOME";
  // Quotes, an ampersand and a literal $HOME would break or expand if the path went through a
  // shell unquoted; the recorded argument must still be the exact path.
  env.set_env("HOME", home.string());
  StubPrograms bin(env, true);
  bin.add(default_opener(), 0);

  auto opened = save_and_open_pdf("%PDF", "QT_Q-1_2026-03-05.pdf");
  ASSERT_TRUE(opened.has_value()) << opened.error();
  EXPECT_EQ(*opened, home / "Documents" / "Quorvanest" / "QT_Q-1_2026-03-05.pdf");
  // The opener receives one argument: the full path that was written.
  EXPECT_EQ(bin.args_of(default_opener()), std::vector<std::string>{opened->string()});

  // Registering the stub again makes it exit with status 3.
  bin.add(default_opener(), 3);
  auto refused = save_and_open_pdf("%PDF again", "QT_Q-1_2026-03-05.pdf");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), std::string("PDF saved but could not open: ") + default_opener() + " exited with status 3");
  // The save happens before the open fails, so the file already holds the new bytes.
  EXPECT_EQ(read_file(*opened), "%PDF again");
}

}  // namespace
}  // namespace qv
