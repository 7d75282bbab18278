// Files attached to a stored invoice through the (fake) file dialog: copies in the data folder,
// same-named files kept side by side, opening and removing, in every status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ui/invoice_desk.h"
#include "ui/invoices/invoice_editor.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAttach = "Attach file…";

class InvoiceAttachmentsTest : public InvoiceDesk {
 protected:
  fs::path picked(const std::string& folder, const std::string& name, const std::string& content) {
    const fs::path p = h.env().root() / "picked" / folder / name;
    fs::create_directories(p.parent_path());
    write_file(p, content);
    return p;
  }
  void answer_dialog(const fs::path& p) { h.fakes().dialog_results.push_back(std::optional<fs::path>(p)); }
};

TEST_F(InvoiceAttachmentsTest, AnUnsavedInvoiceOnlyExplains) {
  start_new_invoice();
  EXPECT_TRUE(h.shows("Attachments"));
  EXPECT_TRUE(h.shows("Save the invoice first, then attach files (PO scan, contracts…)."));
  EXPECT_EQ(h.find(kAttach), nullptr);
  EXPECT_FALSE(h.shows("No attachments yet."));
}

TEST_F(InvoiceAttachmentsTest, TwoFilesWithTheSameNameAreBothKept) {
  start_new_invoice();
  fill_goods_line(1);
  ASSERT_TRUE(h.click("Save Draft"));
  EXPECT_TRUE(h.shows("No attachments yet."));

  // A cancelled dialog changes nothing; the dialog is asked with no title and no filter.
  ASSERT_TRUE(h.click(kAttach));
  ASSERT_EQ(h.fakes().dialogs.size(), 1u);
  EXPECT_EQ(h.fakes().dialogs[0].title, "");
  EXPECT_TRUE(h.fakes().dialogs[0].filters.empty());
  EXPECT_TRUE(s().attachments.empty());
  EXPECT_EQ(s().flash, "Invoice INV-0001 saved (Draft)");

  answer_dialog(picked("first", "scan.pdf", "purchase order"));
  ASSERT_TRUE(h.click(kAttach));
  EXPECT_TRUE(h.shows("File attached."));
  answer_dialog(picked("second", "scan.pdf", "signed contract"));
  ASSERT_TRUE(h.click(kAttach));
  ASSERT_EQ(s().attachments.size(), 2u);
  const Attachment a = s().attachments[0];
  const Attachment b = s().attachments[1];
  // Both show the chosen file's own name; only the second stored copy is renamed.
  EXPECT_EQ(a.file_name, "scan.pdf");
  EXPECT_EQ(b.file_name, "scan.pdf");
  EXPECT_NE(b.file_path, a.file_path);
  EXPECT_EQ(read_file(a.file_path), "purchase order");
  EXPECT_EQ(read_file(b.file_path), "signed contract");
  EXPECT_EQ(h.find_all("scan.pdf").size(), 2u);
  EXPECT_FALSE(h.shows("No attachments yet."));

  // Open hands the stored copy to the system; a failure to open says nothing.
  h.fakes().open_results.push_back(fail("no application"));
  ASSERT_TRUE(h.click_nth("Open", 1));
  ASSERT_FALSE(h.fakes().opened.empty());
  EXPECT_EQ(h.fakes().opened.back(), b.file_path);
  EXPECT_EQ(s().error, "");

  ASSERT_TRUE(h.click_nth("Del", 0));
  EXPECT_TRUE(h.shows("Attachment removed."));
  ASSERT_EQ(s().attachments.size(), 1u);
  EXPECT_EQ(s().attachments[0].id, b.id);
  EXPECT_FALSE(fs::exists(a.file_path));
  EXPECT_TRUE(fs::exists(b.file_path));
}

TEST_F(InvoiceAttachmentsTest, AFinalizedInvoiceTakesFilesAndRefusalsGoToTheErrorLine) {
  start_new_invoice();
  fill_goods_line(1);
  ASSERT_TRUE(h.click("Finalize Invoice"));
  answer_dialog(picked("a", "contract.txt", "terms"));
  ASSERT_TRUE(h.click(kAttach));
  EXPECT_EQ(s().attachments.size(), 1u);

  answer_dialog(h.env().root() / "picked");  // a folder, not a file
  ASSERT_TRUE(h.click(kAttach));
  EXPECT_EQ(s().error, "Selected path is not a file.");
  h.fakes().dialog_results.push_back(fail("No display for the file dialog"));
  ASSERT_TRUE(h.click(kAttach));
  EXPECT_EQ(s().error, "No display for the file dialog");
  EXPECT_EQ(s().attachments.size(), 1u);

  // The list is read again when the invoice is opened anew.
  const Id id = s().form.id;
  ASSERT_TRUE(h.click("Back to list"));
  open_invoice(s(), h.db(), id);
  h.settle();
  EXPECT_EQ(s().attachments.size(), 1u);
  EXPECT_TRUE(h.shows("contract.txt"));
}

}  // namespace
}  // namespace qv::test
