// What the desktop's opener answers comes after the frame that started it, through the whole
// application, with a stand-in xdg-open that waits to be released: the screen that asked says
// it at once, and a failure that comes while another screen is shown is on its error line
// when the user comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/invoices.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "support/stub_programs.h"
#include "ui/export/export_screen.h"
#include "ui/harness.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExport = "  Export PDF  ";

struct Shell {
  Shell() {
    set_fixed_now(LocalDateTime{*parse_ymd("2025-06-20"), 10, 0, 0});
    Invoice inv = Invoice::make();
    inv.customer_id = stored_party_named(app->db, true, "Acme Traders");
    inv.customer_name = "Acme Traders";
    inv.items[0].description = "Steel rod";
    inv.items[0].unit_price = 100;
    inv.recalculate();
    EXPECT_TRUE(save_invoice(app->db, inv));
    h.fakes().real_opener = true;
    h.show([this](Ui& ui) { app->update(ui); });
    h.frame(2);
  }
  ~Shell() { set_fixed_now(std::nullopt); }
  // The stand-in opener: it records its target, waits for "release-N" and exits with `status`.
  void opener_exits_on_release(int n, int status) {
    bin.add("xdg-open", status, StubPrograms::held_until("release-" + std::to_string(n)));
    fs::remove(bin.dir() / "xdg-open.done");
  }
  void release(int n) { write_file(bin.dir() / ("release-" + std::to_string(n)), ""); }
  // Opens the stored invoice and exports it with a stand-in that exits with `status` once
  // "release-N" is there; the path the export wrote, once the opener has it.
  std::string export_invoice(int n, int status, bool open_editor) {
    if (open_editor) {
      EXPECT_TRUE(h.click(nav_item_text(Screen::SalesInvoices)));
      EXPECT_TRUE(h.click("Edit invoice"));
      h.settle();
    }
    opener_exits_on_release(n, status);
    EXPECT_TRUE(h.click(kExport));
    const std::string path = app->invoices.last_pdf_path;
    EXPECT_EQ(bin.args_of("xdg-open"), std::vector<std::string>{path});
    return path;
  }
  bool answered() {
    return h.frames_until_answered([&] { return !app->invoices.error.empty() || !app->export_view.error.empty(); });
  }

  Harness h{whole_application()};
  HeadlessApp whole;
  App* app = whole.app.get();
  StubPrograms bin{h.env()};
};

TEST(OpenerAnswersInTheShell, AViewersFailureReachesTheInvoiceEditorWhileAnotherScreenIsShown) {
  Shell sh;
  const std::string path = sh.export_invoice(1, 3, true);
  ASSERT_FALSE(path.empty()) << sh.app->invoices.error;
  EXPECT_TRUE(sh.h.shows("PDF exported and opened:\n" + path));

  ASSERT_TRUE(sh.h.click(nav_item_text(Screen::Customers)));
  sh.release(1);
  ASSERT_TRUE(sh.answered());
  const std::string failure = "PDF saved but could not open: xdg-open exited with status 3\nSaved at: " + path;
  EXPECT_EQ(sh.app->invoices.error, failure);
  EXPECT_EQ(sh.app->invoices.flash, "");
  EXPECT_EQ(sh.app->screen, Screen::Customers);

  ASSERT_TRUE(sh.h.click(nav_item_text(Screen::SalesInvoices)));
  EXPECT_TRUE(sh.h.shows(failure));
  EXPECT_FALSE(sh.h.shows("PDF exported and opened:\n" + path));
}

// Two exports in a row: the first viewer's failure comes after the second export said it opened,
// and stands beside that success; the second viewer, still showing its file, says nothing.
TEST(OpenerAnswersInTheShell, EachExportGetsItsOwnAnswer) {
  Shell sh;
  (void)sh.export_invoice(1, 3, true);
  const std::string path = sh.export_invoice(2, 0, false);
  ASSERT_FALSE(path.empty()) << sh.app->invoices.error;
  sh.release(1);
  ASSERT_TRUE(sh.answered());
  EXPECT_EQ(sh.app->invoices.error, "PDF saved but could not open: xdg-open exited with status 3\nSaved at: " + path);
  EXPECT_EQ(sh.app->invoices.flash, "PDF exported and opened:\n" + path);
  sh.release(2);
}

TEST(OpenerAnswersInTheShell, TheExportFoldersFailureTakesTheSuccessLinesPlace) {
  Shell sh;
  ASSERT_TRUE(sh.h.click(nav_item_text(Screen::Export)));
  sh.opener_exits_on_release(1, 4);
  ASSERT_TRUE(sh.h.click("Open folder"));
  EXPECT_EQ(sh.app->export_view.message, kOpenedExportsFolder);
  EXPECT_TRUE(sh.h.shows(std::string(kOpenedExportsFolder)));
  ASSERT_TRUE(sh.h.click(nav_item_text(Screen::Dashboard)));
  sh.release(1);
  ASSERT_TRUE(sh.answered());
  ASSERT_TRUE(sh.h.click(nav_item_text(Screen::Export)));
  EXPECT_EQ(sh.app->export_view.error, "xdg-open exited with status 4");
  EXPECT_EQ(sh.app->export_view.message, "");
  EXPECT_TRUE(sh.h.shows("xdg-open exited with status 4"));
}

}  // namespace
}  // namespace qv::test
