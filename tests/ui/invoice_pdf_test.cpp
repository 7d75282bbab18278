// The invoice editor's "Print / Export" card over a real database and real PDF files: when the
// buttons work, what an export writes, opens and offers to share, what printing reports with
// stand-in lp, lpr and xdg-open programs, and that a PDF never changes the form's number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "db/invoices.h"
#include "pdf_invoice/pdf_files.h"
#include "support/stub_programs.h"
#include "ui/invoice_desk.h"
#include "ui/invoices/invoice_editor.h"

namespace qv::test {
namespace {

constexpr const char* kExport = "  Export PDF  ";
constexpr const char* kPrint = "  Print invoice  ";
constexpr const char* kNotReady = "Select a customer and add line items first";

std::string pdf_text(const std::string& path) {
  return run_capture("pdftotext -layout '" + path + "' - 2>/dev/null");
}

class InvoicePdfTest : public InvoiceDesk {
 protected:
  [[nodiscard]] bool enabled(const char* label) const {
    const ProbeItem* b = h.find(label);
    return b && b->enabled;
  }
};

TEST_F(InvoicePdfTest, TheButtonsWaitForACustomerAndADescribedLine) {
  start_new_invoice();
  EXPECT_FALSE(enabled(kExport));
  EXPECT_FALSE(enabled(kPrint));
  EXPECT_TRUE(h.shows(kNotReady));
  ASSERT_TRUE(h.force_click(kExport));
  EXPECT_TRUE(h.fakes().opened.empty());
  EXPECT_EQ(s().error, "");

  ASSERT_TRUE(h.choose("inv_customer", kCustomer));
  EXPECT_FALSE(enabled(kExport)) << "only a default line";
  EXPECT_TRUE(h.shows(kNotReady));

  ASSERT_TRUE(h.choose("prod_pick_0", kProduct));
  EXPECT_TRUE(enabled(kExport));
  EXPECT_TRUE(enabled(kPrint));
  EXPECT_FALSE(h.shows(kNotReady));
}

TEST_F(InvoicePdfTest, ExportWritesThePdfOpensItAndOffersItForSharing) {
  start_new_invoice();
  fill_goods_line(3);
  ASSERT_TRUE(h.click(kExport));
  const std::string path = s().last_pdf_path;
  ASSERT_FALSE(path.empty()) << s().error;
  auto folder = pdf_folder();
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(std::filesystem::path(path).parent_path(), *folder);
  EXPECT_TRUE(std::filesystem::exists(path));
  ASSERT_EQ(h.fakes().opened.size(), 1u);
  EXPECT_EQ(h.fakes().opened.front(), path);
  EXPECT_EQ(s().flash, "PDF exported and opened:\n" + path);
  EXPECT_EQ(s().error, "");
  EXPECT_TRUE(h.shows("PDF: " + path));

  const std::string text = pdf_text(path);
  EXPECT_NE(text.find("INV-0001"), std::string::npos) << text;
  EXPECT_NE(text.find("885.00"), std::string::npos) << text;
  EXPECT_NE(text.find(kCustomer), std::string::npos) << text;
  EXPECT_NE(text.find(kProduct), std::string::npos) << text;
  EXPECT_EQ(s().form.id, 0) << "exporting saves nothing";
  EXPECT_EQ(stored_invoices(), 0);

  // The share panel knows the customer's phone and e-mail; its text starts a timed line.
  ASSERT_TRUE(h.click("WhatsApp"));
  EXPECT_NE(h.fakes().opened.back().find("919876543210"), std::string::npos) << h.fakes().opened.back();
  EXPECT_EQ(s().flash, "WhatsApp chat opened; PDF path copied — attach the file.");
  EXPECT_EQ(h.clipboard(), path);
  ASSERT_TRUE(s().flash_until.has_value());
  ASSERT_TRUE(h.click("Email"));
  EXPECT_EQ(h.fakes().opened.back().rfind("mailto:accounts@acme.example?subject=", 0), 0u)
      << h.fakes().opened.back();
  h.advance(4.5);
  EXPECT_EQ(s().flash, "");
}

// The number "DRAFT" is only printed: the form keeps its blank number, so the first save still
// gives the invoice the next number of the series.
TEST_F(InvoicePdfTest, ABlankNumberIsPrintedAsDraftAndLeftBlankInTheForm) {
  start_new_invoice();
  fill_goods_line(1);
  s().form.invoice_no.clear();
  ASSERT_TRUE(h.click(kExport));
  ASSERT_FALSE(s().last_pdf_path.empty()) << s().error;
  EXPECT_NE(pdf_text(s().last_pdf_path).find("DRAFT"), std::string::npos);
  EXPECT_NE(s().last_pdf_path.find("DRAFT"), std::string::npos);
  EXPECT_EQ(s().form.invoice_no, "");
  ASSERT_TRUE(h.click("Save Draft"));
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Draft)"));
  auto stored = get_invoice(h.db(), s().form.id);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->invoice_no, "INV-0001");
}

TEST_F(InvoicePdfTest, AViewerThatCannotOpenLeavesTheFileWrittenAndSaysSo) {
  start_new_invoice();
  fill_goods_line(1);
  s().flash = "earlier";
  h.fakes().open_results.push_back(fail("no viewer for PDF"));
  h.settle();
  ASSERT_TRUE(h.click(kExport));
  auto written = pdf_folder();
  ASSERT_TRUE(written);
  EXPECT_EQ(s().error, "PDF saved but could not open: no viewer for PDF\nSaved at: " +
                           (*written / "INV-0001_2025-04-01.pdf").string());
  EXPECT_EQ(s().flash, "earlier");
  EXPECT_EQ(s().last_pdf_path, "");
  EXPECT_FALSE(h.shows_containing("PDF: "));
  auto folder = pdf_folder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(std::filesystem::exists(*folder / "INV-0001_2025-04-01.pdf"));
}

TEST_F(InvoicePdfTest, PrintingShowsWhatThePrintCommandsAndTheViewerSaid) {
  StubPrograms stubs(h.env());
  start_new_invoice();
  fill_goods_line(2);
  ASSERT_TRUE(h.click(kExport));
  const std::string exported = s().last_pdf_path;
  ASSERT_FALSE(exported.empty());
  const std::string pdf = exported;  // printing writes the same file
  // The viewer is the frame's own opener, watched as an export's is.
  h.fakes().real_opener = true;

  struct Case {
    const char* name;
    int lp, lpr, opener;
    std::string flash;  // at once, after the click
    std::string error;  // once the opener has answered; empty: the flash stays
  };
  const std::string reason = "No system print command succeeded (lp/lpr)";
  const std::string viewer = "Opened PDF (direct print failed: " + reason + ").\nUse Ctrl+P.\n" + pdf;
  const Case cases[] = {
      {"lp prints", 0, 0, 0, "Sent to printer via lp.\nPDF: " + pdf, ""},
      {"lpr prints", 1, 0, 0, "Sent to printer via lpr.\nPDF: " + pdf, ""},
      {"viewer opens", 1, 2, 0, viewer, ""},
      {"nothing works", 1, 2, 3, viewer,
       "Print failed (" + reason + "); open failed (xdg-open exited with status 3). PDF at " + pdf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stubs.add("lp", c.lp);
    stubs.add("lpr", c.lpr);
    // Held until the success line is read: on a slow machine an opener that answers at once
    // would answer within the click's own frames.
    std::filesystem::remove(stubs.dir() / "release");
    stubs.add("xdg-open", c.opener, StubPrograms::held_until("release"));
    std::filesystem::remove(stubs.dir() / "xdg-open.done");
    s().flash = "before";
    s().error.clear();
    h.settle();
    ASSERT_TRUE(h.click(kPrint));
    EXPECT_EQ(s().flash, c.flash);
    test::write_file(stubs.dir() / "release", "");
    EXPECT_EQ(stubs.args_of("lp"), std::vector<std::string>{pdf});
    if (c.lp != 0 && c.lpr != 0) {
      EXPECT_EQ(stubs.args_of("xdg-open"), std::vector<std::string>{pdf});
      if (c.error.empty()) {
        EXPECT_FALSE(h.frames_until_answered([&] { return !s().error.empty(); }, std::chrono::milliseconds(300)));
      } else {
        EXPECT_TRUE(h.frames_until_answered([&] { return !s().error.empty(); }));
      }
    }
    EXPECT_EQ(s().error, c.error);
    EXPECT_EQ(s().flash, c.error.empty() ? c.flash : "") << "a failure takes the success line's place";
    EXPECT_EQ(s().last_pdf_path, exported) << "the share panel keeps the exported file";
    EXPECT_TRUE(h.shows("PDF: " + exported));
  }
}

// The viewer is started and the frame goes on: the success line shows while the opener still
// runs, and what it answers later (at once, after a while, or never while it shows the file)
// decides what the line says. The opener's own failure counts however late it comes (a busy
// machine), also once the success line's time is over; a viewer's failure after the window is
// that viewer closing. Each export waits for its own opener.
TEST_F(InvoicePdfTest, AnExportSaysAtOnceWhatItDidAndTheViewersFailureWhenItComes) {
  StubPrograms stubs(h.env());
  start_new_invoice();
  fill_goods_line(1);
  h.fakes().real_opener = true;
  const std::string hold = StubPrograms::held_until("release");
  // A window short enough to end while the stand-in sleeps after its release.
  const std::chrono::milliseconds window{200};
  const std::string late = hold + "\nsleep 0.6\n: > \"${0%/*}/exiting\"";
  struct Case {
    const char* name;
    int status;
    bool held;  // the stand-in runs until released
    bool after_window;  // and exits well after its window, past the success line's time
    bool fails;
  };
  const Case cases[] = {
      {"opens at once", 0, false, false, false},
      {"gives up after a while", 3, true, false, true},
      {"keeps the file open", 0, true, false, false},
      {"gives up after its window", 3, true, true, true},
      {"a viewer fails after the window", 4, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(stubs.dir() / "release");
    std::filesystem::remove(stubs.dir() / "exiting");
    std::filesystem::remove(stubs.dir() / "xdg-open.done");
    stubs.add("xdg-open", c.status, c.after_window ? late : c.held ? hold : "");
    h.fakes().opener_window = c.after_window ? window : kOpenerAnswerWindow;
    s().error.clear();
    ASSERT_TRUE(h.click(kExport));
    const std::string path = s().last_pdf_path;
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(stubs.args_of("xdg-open"), std::vector<std::string>{path});
    // The click's frames are over while a held opener has not answered.
    EXPECT_EQ(s().flash, "PDF exported and opened:\n" + path);
    EXPECT_EQ(s().error, "");
    if (c.after_window) h.advance(4.5);
    if (c.held) test::write_file(stubs.dir() / "release", "");
    if (c.after_window && !c.fails) {
      for (int i = 0; i < 1000 && !std::filesystem::exists(stubs.dir() / "exiting"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (c.fails) {
      ASSERT_TRUE(h.frames_until_answered([&] { return !s().error.empty(); }));
      EXPECT_EQ(s().error, "PDF saved but could not open: xdg-open exited with status 3\nSaved at: " + path);
      EXPECT_EQ(s().flash, "");
      EXPECT_TRUE(std::filesystem::exists(path));
    } else {
      EXPECT_FALSE(h.frames_until_answered([&] { return !s().error.empty(); }, std::chrono::milliseconds(300)));
      EXPECT_EQ(s().flash, c.after_window ? "" : "PDF exported and opened:\n" + path);
    }
  }
}

class InvoicePdfSmallestWindow : public InvoiceDesk {
 protected:
  static HarnessOptions smallest() {
    HarnessOptions o;
    o.display = kSmallestWindow;
    return o;
  }
  InvoicePdfSmallestWindow() : InvoiceDesk(smallest()) {}
};

// A business whose Documents folder has a long name writes its PDF at a path of 120 characters:
// at the program's smallest window the share row's path gives way, ending in "…" and whole on
// hover, and its five buttons stand whole inside the card, in view.
TEST_F(InvoicePdfSmallestWindow, ALongPathGivesWayToTheShareButtons) {
  const std::filesystem::path home = h.env().root() / "home";
  const std::string tail = "/Quorvanest/INV-0001_2025-04-01.pdf";
  const std::size_t fixed = home.string().size() + 1 + tail.size();
  ASSERT_LT(fixed, 100u) << home;
  std::string folder;
  while (folder.size() < 120 - fixed) folder += "Shree Ganesh Steel and Hardware Traders Pvt Ltd ";
  folder.resize(120 - fixed);
  write_file(home / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (home / folder).string() + "\"\n");
  start_new_invoice();
  fill_goods_line(1);
  ASSERT_TRUE(h.click(kExport));
  const std::string path = s().last_pdf_path;
  ASSERT_EQ(path.size(), 120u) << path;

  const std::string whole = "PDF: " + path;
  ASSERT_TRUE(h.click("Copy path"));  // scrolls the row into view
  EXPECT_EQ(h.clipboard(), path);
  ASSERT_TRUE(h.hover(whole));
  const ProbeItem* card = h.find_id("pdf_card");
  const ProbeItem* shown = h.find(whole);
  ASSERT_TRUE(card && shown);
  // The card stands in the page as it first shows, not in a page scrolled sideways to it.
  EXPECT_GE(card->min.x, h.page_area().Min.x - 0.5f);
  EXPECT_LE(card->max.x, h.page_area().Max.x + 0.5f);
  EXPECT_FLOAT_EQ(shown->clip_min.x, shown->min.x);
  EXPECT_TRUE(shown->label.ends_with("…")) << shown->label;
  EXPECT_TRUE(shown->label.starts_with("PDF: " + path.substr(0, 20))) << shown->label;
  EXPECT_EQ(shown->tooltip, whole);
  const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  EXPECT_TRUE(tip != nullptr && tip->Active) << "the whole path shows on hover";
  if (tip) {
    EXPECT_FLOAT_EQ(tip->ContentSize.x, ImGui::CalcTextSize(whole.c_str()).x);
  }

  float left = shown->max.x;
  for (const char* caption : {"Copy path", "Open folder", "WhatsApp", "SMS", "Email"}) {
    SCOPED_TRACE(caption);
    const ProbeItem* b = h.find(caption);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->label, caption);
    EXPECT_GT(b->min.x, left) << "right of what stands before it";
    EXPECT_GE(b->min.x, card->min.x + 1.0f);
    EXPECT_LE(b->max.x, card->max.x - 1.0f) << "inside the card's outline";
    // Drawn whole: nothing of it is cut off by the page's edges.
    EXPECT_FLOAT_EQ(b->clip_min.x, b->min.x);
    EXPECT_FLOAT_EQ(b->clip_max.x, b->max.x);
    EXPECT_FLOAT_EQ(b->clip_min.y, b->min.y);
    EXPECT_FLOAT_EQ(b->clip_max.y, b->max.y);
    left = b->max.x;
  }
}

// A share link whose opener gives up after a save said what it did: the save's text stays, and
// the link's failure stands on the error line beside it.
TEST_F(InvoicePdfTest, ALinksLateFailureStandsBesideTheTextOfASaveMadeSince) {
  StubPrograms stubs(h.env());
  start_new_invoice();
  fill_goods_line(1);
  ASSERT_TRUE(h.click(kExport));
  ASSERT_FALSE(s().last_pdf_path.empty()) << s().error;
  h.fakes().real_opener = true;
  stubs.add("xdg-open", 3, StubPrograms::held_until("release"));
  ASSERT_TRUE(h.click("WhatsApp"));
  EXPECT_EQ(s().flash, "WhatsApp chat opened; PDF path copied — attach the file.");
  ASSERT_TRUE(h.click("Save Draft"));
  const std::string saved = "Invoice INV-0001 saved (Draft)";
  EXPECT_EQ(s().flash, saved);
  test::write_file(stubs.dir() / "release", "");
  ASSERT_TRUE(h.frames_until_answered([&] { return !s().error.empty(); }));
  EXPECT_EQ(s().error, "Could not open WhatsApp: xdg-open exited with status 3");
  EXPECT_EQ(s().flash, saved);
  EXPECT_TRUE(h.shows(saved));
}

}  // namespace
}  // namespace qv::test
