// The page header: title, right-to-left action area in the primary style, rule.
#include "ui/kit/page_header.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

// Harness settings for these tests: no database is opened, because only layout, colour and clicks
// are checked. The theme defaults to dark, so a case that needs the light theme must pass false.
HarnessOptions no_db(bool dark = true) {
  HarnessOptions o;
  o.open_database = false;
  o.dark = dark;
  return o;
}

// The actions are passed to page_header as a callback that draws into the header's action area.
// Placement is measured against the page area, and one click shows that each button reports only
// its own press.
TEST(PageHeader, FirstActionStandsAtTheRightEdgeAndEachFurtherOneToItsLeft) {
  Harness h(no_db());
  bool generate = false, add = false;
  h.show([&](Ui& ui) {
    page_header(ui, "Recurring invoices", [&](Ui& a) {
      if (button(a, "Generate due")) generate = true;
      if (button(a, "+ New template")) add = true;
    });
  });
  const ProbeItem* gen = h.find("Generate due");
  const ProbeItem* tmpl = h.find("+ New template");
  const ProbeItem* title = h.find("Recurring invoices");
  ASSERT_TRUE(gen && tmpl && title);
  // The right edge of the page area. The first action's right side must lie within half a pixel of
  // it.
  const float right_edge = h.page_area().Max.x;
  EXPECT_NEAR(gen->max.x, right_edge, 0.5);
  // Each later action ends left of the one before it, and the title ends left of the leftmost
  // action. The row therefore reads: title, then the actions in reverse call order.
  EXPECT_LT(tmpl->max.x, gen->min.x);
  EXPECT_LT(title->max.x, tmpl->min.x);
  // One row: the buttons are centred on the same line.
  EXPECT_NEAR((gen->min.y + gen->max.y) / 2, (tmpl->min.y + tmpl->max.y) / 2, 0.5);
  // Clicking the second action must set only its own flag; generate stays false.
  ASSERT_TRUE(h.click("+ New template"));
  EXPECT_TRUE(add);
  EXPECT_FALSE(generate);
}

TEST(PageHeader, FourActionsReadFromLeftToRightInReverseOrder) {
  Harness h(no_db());
  h.show([&](Ui& ui) {
    page_header(ui, "Credit / debit notes", [&](Ui& a) {
      button(a, "+ Sales CN");
      button(a, "+ Sales DN");
      button(a, "+ Purchase DN");
      button(a, "+ Purchase CN");
    });
  });
  // Each button is paired with its left x. Sorting the pairs orders them by x, with the label
  // breaking ties, which gives the on-screen order from left to right.
  std::vector<std::pair<float, std::string>> placed;
  for (const auto& i : h.items()) {
    if (i.kind == "button") placed.emplace_back(i.min.x, i.label);
  }
  std::sort(placed.begin(), placed.end());
  std::vector<std::string> left_to_right;
  for (auto& [x, l] : placed) left_to_right.push_back(l);
  // The calls go Sales CN, Sales DN, Purchase DN, Purchase CN. They read back reversed because the
  // first call takes the rightmost place.
  EXPECT_EQ(left_to_right,
            (std::vector<std::string>{"+ Purchase CN", "+ Purchase DN", "+ Sales DN", "+ Sales CN"}));
}

TEST(PageHeader, ActionButtonsAtRestAreAccentWithWhiteTextOnlyInTheActionArea) {
  // Runs once per theme; SCOPED_TRACE tags any failure with the theme it came from.
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    Harness h(no_db(dark));
    h.show([&](Ui& ui) {
      page_header(ui, "Customers", [&](Ui& a) { button(a, "+ Add Customer"); });
      // Drawn with the outer ui after the header, outside the action area, so it must keep the
      // style's ordinary button colour.
      button(ui, "Clear");
    });
    const ProbeItem* action = h.find("+ Add Customer");
    const ProbeItem* below = h.find("Clear");
    ASSERT_TRUE(action && below);
    EXPECT_EQ(action->fill, kAccent);
    EXPECT_EQ(action->text_color, kWhite);
    EXPECT_NE(below->fill, kAccent);
    // The ordinary fill is read from the live ImGui style, so the comparison follows whichever
    // theme this pass set.
    EXPECT_EQ(below->fill, from_vec4(ImGui::GetStyle().Colors[ImGuiCol_Button]));
    // A rule follows the header, and the content below starts under it.
    EXPECT_GT(below->min.y, action->max.y);
  }
}

TEST(PageHeader, TitleIsStrongHeadingColouredOnlyInTheLightTheme) {
  // Starts in the light theme, where the title takes the heading colour rgb(24, 58, 105).
  Harness h(no_db(false));
  h.show([&](Ui& ui) { page_header(ui, "Products & Services"); });
  const ProbeItem* title = h.find("Products & Services");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->kind, "heading");
  EXPECT_EQ(title->text_color, rgb(24, 58, 105));
  // The title box must be 19 to 31 pixels tall, that is 25 give or take 6.
  EXPECT_NEAR(title->max.y - title->min.y, 25.0f, 6.0f);
  // set_dark alone draws nothing. The frame() after it produces the items that the dark-theme
  // check reads.
  h.set_dark(true);
  h.frame();
  EXPECT_EQ(h.find("Products & Services")->text_color, kWhite);
}

// A note (what the page waits for) stands in the title's row right after the title, weak, and
// moves neither the actions nor what follows the header.
TEST(PageHeader, ANoteStandsBesideTheTitleAndMovesNothing) {
  Harness h(no_db());
  std::string note;
  h.show([&](Ui& ui) {
    page_header(ui, "Dashboard", [&](Ui& a) { button(a, "Refresh"); }, note);
    button(ui, "Below");
  });
  // Taken by value, so the positions from the frame without a note can still be compared after the
  // next frame is drawn.
  const ProbeItem refresh = *h.find("Refresh");
  const ProbeItem below = *h.find("Below");
  // The show callback captures note by reference, so the new text appears on the next frame drawn.
  note = "Reading the figures…";
  h.frame();
  const ProbeItem* title = h.find("Dashboard");
  const ProbeItem* line = h.find(note);
  ASSERT_TRUE(title && line);
  // The dark palette's weak text colour is expected, because no_db() defaults to dark.
  EXPECT_EQ(line->text_color, palette(true).weak_text);
  EXPECT_GT(line->min.x, title->max.x);
  EXPECT_LT(line->max.x, h.find("Refresh")->min.x);
  EXPECT_NEAR((line->min.y + line->max.y) / 2, (title->min.y + title->max.y) / 2, 1.0);
  // Refresh and Below must keep exactly the x and y they had while the note was empty.
  for (const ProbeItem* before : {&refresh, &below}) {
    const ProbeItem* now = h.find(before->label);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->min.x, before->min.x) << before->label;
    EXPECT_EQ(now->min.y, before->min.y) << before->label;
  }
}

TEST(PageHeader, TitleChosenEveryFrame) {
  Harness h(no_db());
  int invoice_id = 0;
  // The title expression is evaluated inside the callback on every frame. Changing invoice_id
  // before a frame therefore switches the title without showing the page again.
  h.show([&](Ui& ui) { page_header(ui, invoice_id == 0 ? "New Tax Invoice" : "Edit Invoice"); });
  EXPECT_TRUE(h.shows("New Tax Invoice"));
  invoice_id = 12;
  h.frame();
  EXPECT_TRUE(h.shows("Edit Invoice"));
  EXPECT_FALSE(h.shows("New Tax Invoice"));
}

// Twelve buttons in one row inside a horizontal scroll area, followed by a text drawn after the
// area ends.
TEST(Layout, HorizontalScrollAreaKeepsItsIdAndFullWidth) {
  Harness h(no_db());
  h.show([&](Ui& ui) {
    begin_hscroll(ui, "cust_search_row");
    begin_row(ui);
    for (int i = 0; i < 12; ++i) {
      ImGui::PushID(i);
      button(ui, "Column heading " + std::to_string(i));
      ImGui::PopID();
    }
    end_row(ui);
    end_hscroll(ui);
    text(ui, "after");
  });
  h.frame();
  const ProbeItem* last = h.find("Column heading 11");
  ASSERT_NE(last, nullptr);
  // The area's name is in the last button's id path, so widgets inside the area stay under the
  // area's id.
  EXPECT_NE(last->id_path.find("cust_search_row"), std::string::npos);
  EXPECT_FALSE(last->visible());  // wider than the display: scrolled, not squeezed
  const ProbeItem* after = h.find("after");
  ASSERT_NE(after, nullptr);
  EXPECT_GT(after->min.y, h.find("Column heading 0")->max.y);  // the area's height follows its content
  // The text must start less than 60 pixels below the row. The area is only as tall as its one row
  // plus a small margin, not some fixed larger height.
  EXPECT_LT(after->min.y, h.find("Column heading 0")->max.y + 60);
}

}  // namespace
}  // namespace qv::test
