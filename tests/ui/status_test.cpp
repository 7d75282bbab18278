// The status lines: the timed success line, the error line above it, their colours by theme.
#include "ui/kit/status.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

HarnessOptions no_db() {
  HarnessOptions o;
  o.open_database = false;
  return o;
}

const ProbeItem* banner(const Harness& h, std::string_view message) {
  for (const auto& i : h.items()) {
    if (i.kind == "banner" && i.label == message) return &i;
  }
  return nullptr;
}

TEST(StatusLines, SuccessLineLastsFourSecondsAndAsksForTheRepaintAtItsDeadline) {
  Harness h(no_db());
  StatusLines s;
  s.set_flash("Customer saved.");
  h.show([&](Ui& ui) { show_status_lines(ui, s); });
  EXPECT_TRUE(h.shows("Customer saved."));
  ASSERT_TRUE(h.repaint_after());
  EXPECT_NEAR(*h.repaint_after(), 4.0, 1e-9);

  h.advance(3.999);
  EXPECT_TRUE(h.shows("Customer saved."));
  ASSERT_TRUE(h.repaint_after());
  EXPECT_NEAR(*h.repaint_after(), 0.001, 1e-9);  // the remainder, so it goes on time without input

  h.advance(0.001);  // exactly t + 4 s: the deadline counts as reached
  EXPECT_FALSE(h.shows("Customer saved."));
  EXPECT_EQ(s.flash, "");
  EXPECT_FALSE(s.flash_until);
  EXPECT_FALSE(h.repaint_after());
}

TEST(StatusLines, SecondSetFlashReplacesTheTextAndRestartsTheTime) {
  Harness h(no_db());
  StatusLines s;
  s.set_flash("First.");
  h.show([&](Ui& ui) { show_status_lines(ui, s); });
  h.advance(3.0);
  s.set_flash("Second.");
  h.frame();
  EXPECT_FALSE(h.shows("First."));
  EXPECT_TRUE(h.shows("Second."));
  h.advance(3.999);  // t + 6.999: 3.999 s after the second call
  EXPECT_TRUE(h.shows("Second."));
  h.advance(0.001);
  EXPECT_FALSE(h.shows("Second."));
}

TEST(StatusLines, ErrorLineStandsAboveTheSuccessLineAndOutlastsIt) {
  Harness h(no_db());
  StatusLines s;
  s.set_flash("Saved.");
  h.show([&](Ui& ui) { show_status_lines(ui, s); });
  h.advance(1.0);
  s.error = "Name is required.";  // a failure while the success text runs
  h.frame();
  const ProbeItem* err = banner(h, "Name is required.");
  const ProbeItem* ok = banner(h, "Saved.");
  ASSERT_NE(err, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(err->value, "!");
  EXPECT_EQ(ok->value, "✓");
  EXPECT_LT(err->max.y, ok->min.y);
  // Each banner spans the whole width.
  EXPECT_NEAR(err->max.x - err->min.x, h.page_area().GetWidth(), 1.0);

  h.advance(3.0);
  EXPECT_TRUE(h.shows("Name is required."));
  EXPECT_FALSE(h.shows("Saved."));
  EXPECT_EQ(s.error, "Name is required.");  // only the screen empties it
}

// A click aimed at a button must land on it whether a line has just appeared or has just gone:
// every line stands in the strip at the page's foot, whose room is kept while no line shows.
TEST(StatusLines, NoLineMovesOrCoversTheControlsOfThePage) {
  struct Case {
    const char* name;
    std::function<void(Ui&, StatusLines&)> draw;
  };
  const Case cases[] = {
      {"timed", [](Ui& ui, StatusLines& s) { show_status_lines(ui, s); }},
      {"untimed", [](Ui& ui, StatusLines& s) { show_untimed_status_lines(ui, s.error, s.flash); }},
      {"error only", [](Ui& ui, StatusLines& s) { show_error_line(ui, s.error); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(no_db());
    StatusLines s;
    int clicks = 0;
    std::string name;
    h.show([&](Ui& ui) {
      page_header(ui, "Customers", [&](Ui& area) { button(area, "+ Add Customer"); });
      c.draw(ui, s);
      text_field(ui, "cust_name", name);
      if (button(ui, "Export PDF")) ++clicks;
    });
    EXPECT_EQ(h.status_faults([&](bool shown) {
      s.error = shown ? "Name is required." : "";
      if (shown) s.set_flash("Invoice SLT-0002 saved (Finalized)");
      else s.flash.clear();
    }),
              std::vector<std::string>{});

    s.error = "Name is required.";
    s.set_flash("Invoice SLT-0002 saved (Finalized)");
    h.frame();
    EXPECT_TRUE(h.click("Export PDF"));
    EXPECT_EQ(clicks, 1);
    // The strip spans the page's width and stands on its foot.
    const ProbeItem* last = banner(h, c.name == std::string("error only") ? "Name is required."
                                                                           : "Invoice SLT-0002 saved (Finalized)");
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->max.x - last->min.x, h.page_area().GetWidth(), 1.0);
    EXPECT_NEAR(last->max.y, h.page_area().Max.y, 1.0);
    EXPECT_FLOAT_EQ(last->max.y - last->min.y, kStatusLineHeight);
  }
}

// A message stands on one line, each of its line breaks shown as one space, so what follows a
// break (where a file went) is on screen; it ends in "…" only where the line runs out, and then
// shows whole while the pointer rests on it. A line that holds it all has no hover text.
TEST(StatusLines, AMessageStandsOnOneLineWithItsBreaksAsSpacesAndEndsInAnEllipsisOnlyWhereTheLineRunsOut) {
  const std::string home = "/home/asha/Documents/Quorvanest/";
  const std::string pdf = home + "INV-0001_2026-12-16.pdf";
  struct Case {
    std::string message;
    std::string drawn_start;  // what the line's text begins with (all of it, where it is not cut)
    std::optional<bool> cut;  // none: whether it fits is the font's business, the start is not
  };
  const Case cases[] = {
      {"Saved.", "Saved.", false},
      {"Could not write the file: " + std::string(400, 'x'), "Could not write the file: xxx", true},
      {"Restore refused.\nThe backup is newer than this program.",
       "Restore refused. The backup is newer than this program.", false},
      {"Line one.\r\nLine two.\rLine three.", "Line one. Line two. Line three.", false},
      {"Backup failed:\n" + std::string(400, 'y'), "Backup failed: yyy", true},
      // The program's messages that say where a file went after a break.
      {"Backup saved:\n" + home + "backups/quorvanest_backup_20261216_101010.db", "Backup saved: " + home, {}},
      {"PDF saved but could not open: xdg-open exited with status 3\nSaved at: " + pdf,
       "PDF saved but could not open: xdg-open exited with status 3 Saved at: " + home, {}},
      {"Opened PDF (direct print failed: No system print command succeeded (lp/lpr)).\nUse Ctrl+P.\n" + pdf,
       "Opened PDF (direct print failed: No system print command succeeded (lp/lpr)). Use Ctrl+P. " + home, {}},
      {"Sent to printer via lp.\nPDF: " + pdf, "Sent to printer via lp. PDF: " + home, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn_start.substr(0, 40));
    Harness h(no_db());  // 1280 x 820, the page's room in the program's window
    StatusLines s;
    s.error = c.message;
    h.show([&](Ui& ui) { show_status_lines(ui, s); });
    const ProbeItem* line = banner(h, c.message);
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->max.y - line->min.y, kStatusLineHeight);
    const ProbeItem* shown = nullptr;
    for (const ProbeItem& i : h.items())
      if (i.kind == "label" && i.min.y >= line->min.y && i.max.y <= line->max.y && i.label != "!") shown = &i;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->label.starts_with(c.drawn_start)) << shown->label;
    EXPECT_EQ(shown->label.find_first_of("\r\n"), std::string::npos) << shown->label;
    EXPECT_LE(shown->max.x, line->max.x);
    const bool cut = shown->label.ends_with("…");
    EXPECT_EQ(cut, c.cut.value_or(cut)) << shown->label;
    if (c.cut == false) {
      EXPECT_EQ(shown->label, c.drawn_start);
    }
    EXPECT_EQ(line->tooltip, cut ? c.message : "");
    ASSERT_TRUE(h.hover("!"));  // the mark, inside the line
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_EQ(tip != nullptr && tip->Active, cut);
    // The hover text is the message itself, line for line.
    if (cut) {
      const ImVec2 whole = ImGui::CalcTextSize(c.message.c_str());
      EXPECT_FLOAT_EQ(tip->ContentSize.x, whole.x);
      EXPECT_FLOAT_EQ(tip->ContentSize.y, whole.y);
    }
  }
}

TEST(StatusLines, SetFlashLeavesTheErrorAndClearStatusEmptiesBoth) {
  Harness h(no_db());  // freezes the monotonic clock
  StatusLines s;
  s.error = "Database is locked";
  s.set_flash("Saved.");
  EXPECT_EQ(s.error, "Database is locked");
  EXPECT_EQ(s.flash, "Saved.");
  ASSERT_TRUE(s.flash_until);
  EXPECT_EQ(*s.flash_until - mono_now(), std::chrono::nanoseconds(std::chrono::seconds(4)));
  s.clear_status();
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.flash, "");
  EXPECT_FALSE(s.flash_until);
}

TEST(StatusLines, UntimedAndErrorOnlyLines) {
  Harness h(no_db());
  std::string error = "Export failed";
  std::string flash = "Wrote 3 files.";
  bool untimed = true;
  h.show([&](Ui& ui) {
    if (untimed) show_untimed_status_lines(ui, error, flash);
    else show_error_line(ui, error);
  });
  h.advance(60);
  EXPECT_TRUE(h.shows("Wrote 3 files."));
  EXPECT_TRUE(h.shows("Export failed"));
  EXPECT_FALSE(h.repaint_after());
  untimed = false;
  h.frame();
  EXPECT_FALSE(h.shows("Wrote 3 files."));
  EXPECT_TRUE(h.shows("Export failed"));
}

TEST(StatusLines, BannerColoursByTheme) {
  struct Case {
    const char* line;
    bool dark;
    Color32 accent, dark_fill;
    BannerColors want;
  };
  const Case cases[] = {
      {"error", true, kErrorAccent, kErrorDarkFill,
       {premul(245, 112, 105, 255), premul(65, 29, 34, 255), premul(159, 73, 68, 166)}},
      {"error", false, kErrorAccent, kErrorDarkFill,
       {premul(159, 73, 68, 166), premul(23, 11, 10, 24), premul(103, 47, 44, 108)}},
      {"success", true, kSuccessAccent, kSuccessDarkFill,
       {premul(61, 190, 120, 255), premul(20, 59, 44, 255), premul(40, 123, 78, 166)}},
      {"success", false, kSuccessAccent, kSuccessDarkFill,
       {premul(40, 123, 78, 166), premul(6, 18, 11, 24), premul(26, 80, 51, 108)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.dark ? " dark" : " light"));
    EXPECT_EQ(banner_colors(c.dark, c.accent, c.dark_fill), c.want);
  }
}

TEST(StatusLines, ThemeSwitchRecoloursTheLineOnTheNextFrame) {
  Harness h(no_db());
  StatusLines s;
  s.error = "Failed";
  h.show([&](Ui& ui) { show_status_lines(ui, s); });
  ASSERT_NE(banner(h, "Failed"), nullptr);
  EXPECT_EQ(banner(h, "Failed")->fill, premul(65, 29, 34, 255));
  h.set_dark(false);
  h.frame();
  EXPECT_EQ(banner(h, "Failed")->fill, premul(23, 11, 10, 24));
  EXPECT_EQ(banner(h, "Failed")->text_color, premul(159, 73, 68, 166));
}

}  // namespace
}  // namespace qv::test
