#include "db/attachments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "db/business_store.h"
#include "db/database.h"
#include "db_fixture.h"
#include "platform/clock.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::read_file;
using test::write_file;

// Names in a folder (none when it does not exist).
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.insert(it->path().filename().string());
  return out;
}

class AttachmentsTest : public test::DbTest {
 protected:
  void SetUp() override {
    set_fixed_now(LocalDateTime{2025y / 1 / 31, 14, 5, 9});
    DbTest::SetUp();
  }
  void TearDown() override { set_fixed_now(std::nullopt); }

  // A file the user picks from somewhere outside the data folder.
  fs::path pick(const fs::path& rel, const std::string& content) {
    fs::path p = env.root() / "picked" / rel;
    write_file(p, content);
    return p;
  }
  fs::path doc_folder(const std::string& kind, int id) {
    return env.data_folder() / "attachments" / kind / std::to_string(id);
  }
  Attachment add(const std::string& kind, int64_t id, const fs::path& p) {
    auto a = add_attachment(db, kind, id, p);
    EXPECT_TRUE(a) << a.error();
    return a ? *a : Attachment{};
  }
};

TEST_F(AttachmentsTest, SameNamesInOneSecondKeepSeparateCopies) {
  fs::path first = pick("a/po.pdf", "first scan");
  fs::path second = pick("b/po.pdf", "second scan");
  fs::path third = pick("c/po.pdf", "third scan");

  Attachment a1 = add("invoice", 42, first);
  Attachment a2 = add("invoice", 42, second);
  Attachment a3 = add("invoice", 42, third);
  // Each shows the chosen file's own name; only the stored copies are renamed.
  for (const Attachment* a : {&a1, &a2, &a3}) EXPECT_EQ(a->file_name, "po.pdf");
  EXPECT_EQ(fs::path(a2.file_path).filename(), "po_140509.pdf");
  EXPECT_EQ(fs::path(a3.file_path).filename(), "po_140509_2.pdf");
  EXPECT_EQ(a1.file_path, (doc_folder("invoice", 42) / "po.pdf").string());
  EXPECT_EQ(read_file(a1.file_path), "first scan");
  EXPECT_EQ(read_file(a2.file_path), "second scan");
  EXPECT_EQ(read_file(a3.file_path), "third scan");

  // Another document has a folder of its own; a purchase bill with the same id is another document.
  EXPECT_EQ(add("invoice", 43, first).file_path, (doc_folder("invoice", 43) / "po.pdf").string());
  Attachment bill = add("purchase", 42, second);
  EXPECT_EQ(bill.file_path, (doc_folder("purchase", 42) / "po.pdf").string());

  // A taken name without an extension gets the time and no dot.
  EXPECT_EQ(fs::path(add("invoice", 42, pick("notes", "n1")).file_path).filename(), "notes");
  EXPECT_EQ(fs::path(add("invoice", 42, pick("d/notes", "n2")).file_path).filename(), "notes_140509");

  auto listed = list_attachments(db, "invoice", 42);
  ASSERT_TRUE(listed) << listed.error();
  std::vector<std::string> names;
  for (const auto& a : *listed) {
    names.push_back(fs::path(a.file_path).filename().string());
    EXPECT_EQ(a.doc_kind, "invoice");
    EXPECT_EQ(a.doc_id, 42);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"po.pdf", "po_140509.pdf", "po_140509_2.pdf", "notes", "notes_140509"}));
  EXPECT_EQ(listed->front().id, a1.id);
  EXPECT_EQ(list_attachments(db, "purchase", 42)->size(), 1u);
}

TEST_F(AttachmentsTest, StoredNamesArePortableAndFitWithTheirSuffix) {
  const std::string long_stem(247, 'x');  // with ".pdf": 251 bytes
  struct Case {
    std::string chosen;     // the picked file's name
    std::string shown;      // file_name
    std::string stored;     // the stored copy's name
  };
  const Case cases[] = {
      {"a<b>c:d\"e|f?g*.pdf", "a<b>c:d\"e|f?g*.pdf", "a_b_c_d_e_f_g_.pdf"},
      {"CON.txt", "CON.txt", "_CON.txt"},
      {"lpt1", "lpt1", "_lpt1"},
      {"report. . ", "report. . ", "report"},
      {"scan\u202Efdp.exe", "scanfdp.exe", "scanfdp.exe"},
      {long_stem + ".pdf", long_stem + ".pdf", long_stem + ".pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Attachment a = add("invoice", 9, pick("p/" + c.chosen, "body"));
    EXPECT_EQ(a.file_name, c.shown);
    EXPECT_EQ(fs::path(a.file_path).filename().string(), c.stored);
    EXPECT_EQ(read_file(a.file_path), "body");
  }
  // The same long name again: the suffix fits because the stem is shortened.
  Attachment again = add("invoice", 9, pick("q/" + long_stem + ".pdf", "again"));
  EXPECT_EQ(again.file_name, long_stem + ".pdf");
  const std::string stored = fs::path(again.file_path).filename().string();
  EXPECT_LE(stored.size(), 255u);
  EXPECT_EQ(stored, std::string(244, 'x') + "_140509.pdf");
  EXPECT_EQ(read_file(again.file_path), "again");
}

TEST_F(AttachmentsTest, RefusesBeforeAnythingIsCopied) {
  fs::path file = pick("po.pdf", "scan");
  fs::path folder = env.root() / "picked";
  struct Case {
    std::string kind;
    int64_t id;
    fs::path path;
    std::string error;
  };
  const Case cases[] = {
      {"invoice", 0, folder, "Save the document first, then attach files."},
      {"purchase", -4, file, "Save the document first, then attach files."},
      {"invoice", 42, folder, "Selected path is not a file."},
      {"invoice", 42, env.root() / "missing.pdf", "Selected path is not a file."},
      {"quotation", 42, file, "Files can be attached only to invoices and purchase bills."},
      {"../../..", 42, file, "Files can be attached only to invoices and purchase bills."},
      {"", 42, file, "Files can be attached only to invoices and purchase bills."},
  };
  for (const auto& c : cases) {
    auto a = add_attachment(db, c.kind, c.id, c.path);
    ASSERT_FALSE(a) << c.kind;
    EXPECT_EQ(a.error(), c.error) << c.kind << " " << c.id;
  }
  EXPECT_FALSE(fs::exists(env.data_folder() / "attachments"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_attachments"), 0);
}

TEST_F(AttachmentsTest, OutsideNamesAreReducedToSafeOnes) {
  EXPECT_EQ(add("invoice", 7, pick("bill\n\t2025.pdf", "x")).file_name, "bill2025.pdf");
  EXPECT_EQ(add("invoice", 7, pick("bill\xff.pdf", "y")).file_name, "attachment.bin");
  EXPECT_EQ(names_in(doc_folder("invoice", 7)), (std::set<std::string>{"bill2025.pdf", "attachment.bin"}));
}

TEST_F(AttachmentsTest, FailedInsertRemovesTheCopy) {
  abort_on("INSERT ON document_attachments");
  auto a = add_attachment(db, "invoice", 42, pick("po.pdf", "scan"));
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), "forced failure");
  EXPECT_TRUE(names_in(doc_folder("invoice", 42)).empty());
  stop_aborting();
  EXPECT_EQ(add("invoice", 42, pick("po.pdf", "scan")).file_name, "po.pdf");
}

TEST_F(AttachmentsTest, DeleteRemovesOnlyStoredCopies) {
  Attachment kept = add("invoice", 42, pick("po.pdf", "scan"));
  Attachment gone_by_hand = add("invoice", 42, pick("x/po.pdf", "scan 2"));
  ASSERT_TRUE(delete_attachment(db, kept.id));
  EXPECT_FALSE(fs::exists(kept.file_path));
  fs::remove(gone_by_hand.file_path);
  ASSERT_TRUE(delete_attachment(db, gone_by_hand.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_attachments"), 0);

  auto none = delete_attachment(db, 9999);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), kNoRows);

  // Rows as a restored or edited file may hold them: each is deleted, no file outside the
  // attachments folder is touched, and a link inside it is removed without its target.
  fs::path outside = pick("precious.txt", "keep me");
  fs::path db_file = env.data_folder() / "quorvanest.db";
  fs::path link = doc_folder("invoice", 5) / "link.pdf";
  fs::create_directories(link.parent_path());
  fs::create_symlink(outside, link);
  const std::string paths[] = {
      outside.string(),
      (doc_folder("invoice", 5) / ".." / ".." / ".." / "quorvanest.db").string(),
      link.string(),
      doc_folder("invoice", 5).string(),
      "precious.txt",
      "",
  };
  for (const auto& p : paths) {
    ASSERT_TRUE(db.execute("INSERT INTO document_attachments (doc_kind, doc_id, file_name, file_path) "
                           "VALUES ('invoice', 5, 'x', ?1)",
                           p));
    ASSERT_TRUE(delete_attachment(db, db.last_insert_rowid())) << p;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_attachments"), 0);
  EXPECT_EQ(read_file(outside), "keep me");
  EXPECT_TRUE(fs::exists(db_file));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_TRUE(fs::is_directory(doc_folder("invoice", 5)));
}

class CompanyLogoTest : public test::DbTest {
 protected:
  fs::path pick(const std::string& name, const std::string& content) {
    fs::path p = env.root() / "picked" / name;
    write_file(p, content);
    return p;
  }
  fs::path data() { return env.data_folder(); }
  // Stores the logo the way the settings screen does: the profile saved naming it.
  Result<std::string> store(const fs::path& chosen) {
    return store_logo(db, chosen, [&](const std::string& path) -> Result<void> {
      QV_TRY(b, get_business(db));
      b.logo_path = path;
      return save_business(db, b);
    });
  }
};

TEST_F(CompanyLogoTest, StoresOneLogoUnderItsLowerCaseExtension) {
  auto jpg = store(pick("LOGO.JPG", "jpeg bytes"));
  ASSERT_TRUE(jpg) << jpg.error();
  EXPECT_EQ(*jpg, (data() / "logo.jpg").string());
  EXPECT_EQ(read_file(*jpg), "jpeg bytes");

  auto png = store(pick("brand.png", "png bytes"));
  ASSERT_TRUE(png) << png.error();
  EXPECT_TRUE(png->ends_with("logo.png"));

  // Other "logo." files go; "Logo.bmp" differs in case and stays. No extension means PNG, and
  // as logo.png is the logo in use the new one takes the next fresh name.
  write_file(data() / "logo.old", "old");
  write_file(data() / "Logo.bmp", "mine");
  auto plain = store(pick("emblem", "plain bytes"));
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(*plain, (data() / "logo.2.png").string());
  EXPECT_EQ(names_in(data()).count("logo.old"), 0u);
  EXPECT_EQ(names_in(data()).count("logo.jpg"), 0u);
  EXPECT_EQ(read_file(data() / "Logo.bmp"), "mine");
  EXPECT_EQ(names_in(data()).count("logo.png"), 0u);
  EXPECT_EQ(read_file(data() / "logo.2.png"), "plain bytes");
  EXPECT_EQ(column("SELECT logo_path FROM business"), std::vector<std::string>{*plain});
}

// The row must never name a file that is gone or was overwritten: a profile save that is
// refused (a GSTIN of another state) removes the new copy and leaves the old logo whole.
TEST_F(CompanyLogoTest, ARefusedProfileSaveLeavesTheOldLogoWholeAndNamed) {
  auto first = store(pick("brand.png", "old png"));
  ASSERT_TRUE(first) << first.error();
  const auto row = rows("business");
  auto refused = store_logo(db, pick("new.png", "new png"), [&](const std::string& path) -> Result<void> {
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(read_file(*first), "old png");  // not yet touched while the row is written
    auto b = get_business(db);
    b->logo_path = path;
    b->gstin = "29AAPFU0939F1ZV";  // the profile's state is 27
    return save_business(db, *b);
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "GSTIN state code 29 does not match the state (27 Maharashtra).");
  EXPECT_EQ(rows("business"), row);
  EXPECT_EQ(read_file(*first), "old png");
  std::set<std::string> logos;
  for (const auto& n : names_in(data()))
    if (n.starts_with("logo.")) logos.insert(n);
  EXPECT_EQ(logos, std::set<std::string>{"logo.png"});

  // Accepted: the new copy under a fresh name, named by the row, and only then the old one gone.
  auto second = store(pick("new.png", "new png"));
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(*second, *first);
  EXPECT_EQ(read_file(*second), "new png");
  EXPECT_FALSE(fs::exists(*first));
  EXPECT_EQ(column("SELECT logo_path FROM business"), std::vector<std::string>{*second});
}

TEST_F(CompanyLogoTest, ARefusedOrFailedChoiceKeepsTheLogo) {
  auto first = store(pick("brand.webp", "webp bytes"));
  ASSERT_TRUE(first) << first.error();

  fs::create_directories(env.root() / "picked" / "folder.png");
  struct Case {
    fs::path chosen;
    std::string error;
  };
  const Case cases[] = {
      {pick("logo.tiff", "tiff"), "Please choose a PNG or JPEG image."},
      {pick("brand.svg", "svg"), "Please choose a PNG or JPEG image."},
      {env.root() / "picked" / "gone.png", "Could not copy logo: No such file or directory"},
      {env.root() / "picked" / "folder.png", "Could not copy logo: Is a directory"},
  };
  for (const auto& c : cases) {
    auto r = store(c.chosen);
    ASSERT_FALSE(r) << c.chosen;
    EXPECT_EQ(r.error(), c.error) << c.chosen;
  }
  EXPECT_EQ(read_file(data() / "logo.webp"), "webp bytes");

  // Choosing the stored logo itself keeps its picture, under the fresh name.
  auto again = store(*first);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(read_file(*again), "webp bytes");
  std::set<std::string> want = {"quorvanest.db", "logo.2.webp"};
  std::set<std::string> got;
  for (const auto& n : names_in(data()))
    if (!n.starts_with("quorvanest.db-")) got.insert(n);
  EXPECT_EQ(got, want);  // and no temporary file left behind
}

}  // namespace
}  // namespace qv
