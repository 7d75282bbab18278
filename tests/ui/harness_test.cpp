// The harness itself: clicks, typing, failures with clear messages, scrolling into view.
#include "ui/harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/kit/kit.h"
#include "ui/kit/probe.h"

namespace qv::test {
namespace {

// Every test in this file draws only kit widgets, so none of them needs the temporary home's
// database.
HarnessOptions no_db() {
  HarnessOptions o;
  o.open_database = false;
  return o;
}

TEST(Harness, ClickReachesTheButtonAndDisabledButtonsIgnoreClicks) {
  Harness h(no_db());
  int saves = 0, deletes = 0;
  h.show([&](Ui& ui) {
    if (button(ui, "Save")) ++saves;
    ButtonOptions off;
    off.enabled = false;
    if (button(ui, "Delete", off)) ++deletes;
  });
  // Each click runs the hover, press and release frames plus one more, so the counter has already
  // moved when click returns. The second click adds one more, which shows a click fires the button
  // once and not once per frame.
  ASSERT_TRUE(h.click("Save"));
  EXPECT_EQ(saves, 1);
  ASSERT_TRUE(h.click("Save"));
  EXPECT_EQ(saves, 2);

  // The harness refuses to click a disabled button, and a click on its rectangle does nothing.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.click("Delete")), "\"Delete\" is disabled");
  // force_click still needs exactly one widget with the caption and returns true once it has
  // pressed the rectangle. The body's counter stays at 0 because the disabled button reports no
  // press.
  ASSERT_TRUE(h.force_click("Delete"));
  EXPECT_EQ(deletes, 0);
  // The disabled button is still in the last frame's probe, and its record carries enabled =
  // false.
  const ProbeItem* del = h.find("Delete");
  ASSERT_NE(del, nullptr);
  EXPECT_FALSE(del->enabled);
}

TEST(Harness, MissingAndAmbiguousLabelsFailWithTheirNames) {
  Harness h(no_db());
  // The loop draws two buttons that are both captioned "Edit", and only the second (i == 1)
  // counts. So second == 1 proves that click_nth chose index 1 in drawing order.
  int second = 0;
  h.show([&](Ui& ui) {
    for (int i = 0; i < 2; ++i) {
      if (button(ui, "Edit") && i == 1) ++second;
    }
  });
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.click("Publish")), "no widget \"Publish\" on screen");
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.click("Edit")), "2 widgets \"Edit\" on screen (ambiguous");
  // With two "Edit" buttons the valid indices are 0 and 1, so n = 2 is past the end and the
  // failure names the count found.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.click_nth("Edit", 2)), "only 2 widget(s) \"Edit\"");
  // type looks widgets up by id, and this body draws no field, so it fails with the same "no
  // widget" message as click.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.type("cust_name", "x")), "no widget \"cust_name\"");
  ASSERT_TRUE(h.click_nth("Edit", 1));
  EXPECT_EQ(second, 1);
}

TEST(Harness, TypeReplacesTheFieldTextAndLeavesTheField) {
  Harness h(no_db());
  std::string name = "old text";
  std::string notes;
  double price = 0;
  h.show([&](Ui& ui) {
    FieldOptions o;
    o.hint = "Name";
    // The hint "Name" is not the id; type finds the field by its id "cust_name".
    text_field(ui, "cust_name", name, o);
    multiline_field(ui, "cust_notes", notes, ImVec2(300, 80));
    double_field(ui, "prod_price", price);
  });
  // type selects all with Ctrl+A before it types, so "old text" is replaced rather than extended.
  ASSERT_TRUE(h.type("cust_name", "Acme Traders"));
  EXPECT_EQ(name, "Acme Traders");
  // The newline typed into the multiline field reaches the string as a line break.
  ASSERT_TRUE(h.type("cust_notes", "line one\nline two"));
  EXPECT_EQ(notes, "line one\nline two");
  // double_field turns the typed text "125.5" into the bound double.
  ASSERT_TRUE(h.type("prod_price", "125.5"));
  EXPECT_DOUBLE_EQ(price, 125.5);
  // An empty text selects all and types nothing, which leaves the field empty.
  ASSERT_TRUE(h.type("cust_name", ""));
  EXPECT_EQ(name, "");
  // An active id of 0 means no widget holds the keyboard, because type leaves the field after
  // typing.
  EXPECT_EQ(ImGui::GetActiveID(), 0u);
}

TEST(Harness, WidgetsOutsideTheVisibleAreaAreScrolledIntoView) {
  Harness h(no_db());
  int clicked = -1;
  h.show([&](Ui& ui) {
    // Sixty buttons in an area 200 high put the later rows below its visible part.
    begin_vscroll(ui, "long_list", 200);
    for (int i = 0; i < 60; ++i) {
      ImGui::PushID(i);
      if (button(ui, "Row " + std::to_string(i))) clicked = i;
      ImGui::PopID();
    }
    end_vscroll(ui);
  });
  const ProbeItem* far = h.find("Row 55");
  ASSERT_NE(far, nullptr);
  // Before the click, "Row 55" lies below the area's visible part.
  EXPECT_FALSE(far->visible());
  // The widget's id path runs through "long_list", the scroll area the harness is able to scroll.
  EXPECT_EQ(far->id_path.find("long_list") != std::string::npos, true);
  ASSERT_TRUE(h.click("Row 55"));
  EXPECT_EQ(clicked, 55);
}

// The harness scrolls only where a user could: a scroll bar, or the wheel vertically. A widget
// hidden by a window that offers neither is a fault of the screen, not something to scroll to.
TEST(Harness, OnlyWhatAUserCouldScrollToIsReached) {
  // Each case draws a button captioned "Far" out of view and says whether a user could bring it
  // in.
  struct Case {
    const char* name;
    std::function<void(Ui&, bool&)> draw;
    bool reachable;
  };
  auto far_button = [](Ui& ui, bool& clicked) {
    if (button(ui, "Far")) clicked = true;
  };
  const Case cases[] = {
      {"below the page, which has no scroll bar",
       [&](Ui& ui, bool& c) {
         // 2000 pixels of space push the button below the display, on a page that shows no scroll
         // bar.
         space(ui, 2000);
         far_button(ui, c);
       },
       false},
      {"past the right edge of a row",
       [&](Ui& ui, bool& c) {
         begin_row(ui);
         (void)button(ui, std::string(300, 'W'));
         far_button(ui, c);
         end_row(ui);
       },
       false},
      {"past the right edge of a sideways scrolling area",
       [&](Ui& ui, bool& c) {
         // The same row inside a sideways scrolling area gets a bar, so the button can be reached.
         begin_hscroll(ui, "wide");
         begin_row(ui);
         (void)button(ui, std::string(300, 'W'));
         far_button(ui, c);
         end_row(ui);
         end_hscroll(ui);
       },
       true},
      {"below a scrolling area's bottom",
       [&](Ui& ui, bool& c) {
         begin_vscroll(ui, "tall", 200);
         space(ui, 2000);
         far_button(ui, c);
         end_vscroll(ui);
       },
       true},
      {"below the bottom of an area that neither shows a bar nor takes the wheel",
       [&](Ui& ui, bool& c) {
         // A raw ImGui child with neither a scroll bar nor the mouse wheel leaves the user no way
         // down to the button.
         ImGui::BeginChild("stiff", ImVec2(0, 200), false,
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
         space(ui, 2000);
         far_button(ui, c);
         ImGui::EndChild();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh harness, so no scroll position or widget state carries over from the
    // case before it.
    Harness h(no_db());
    bool clicked = false;
    h.show([&](Ui& ui) { c.draw(ui, clicked); });
    ASSERT_NE(h.find("Far"), nullptr);
    // Every case must begin with "Far" hidden; otherwise the click would prove nothing about
    // scrolling.
    ASSERT_FALSE(h.find("Far")->visible());
    if (c.reachable) {
      EXPECT_TRUE(h.click("Far"));
      EXPECT_TRUE(clicked);
    } else {
      EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.click("Far")), "Not reachable by a user: Far");
      EXPECT_FALSE(clicked);
    }
  }
}

// A frame that asks to be followed at once is not the last word, however like the one before
// it looks: settle draws on until the rows read between frames are there. A timed redraw (a
// success line's deadline) does not hold it.
TEST(Harness, SettleDrawsOnWhileAFrameAsksForTheNextAtOnce) {
  Harness h(no_db());
  // For five frames the body asks for an immediate repaint and draws only the total, as a list
  // still reading its rows does.
  int reads_left = 5;  // a list whose page takes five frames to be read
  bool timed = false;
  h.show([&](Ui& ui) {
    // A repaint asked for 4 seconds ahead is a timed one, and it must not keep settle drawing.
    if (timed) ui.request_repaint_after(4.0);
    if (reads_left > 0) {
      --reads_left;
      ui.request_repaint_after(0);
      text(ui, "Total invoices: 700");
      return;
    }
    text(ui, "Total invoices: 700");
    text(ui, "INV-0700");
  });
  // show settles past the five frames that ask to be redrawn at once, so the row is on screen when
  // it returns.
  EXPECT_TRUE(h.shows("INV-0700"));
  timed = true;
  const int before = h.frames_run();
  h.settle();
  // Once only a timed repaint is asked for, two matching frames end settle, so it runs at most 2
  // frames.
  EXPECT_LE(h.frames_run() - before, 2);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A grid whose second column is held narrower than its text, as ImGui leaves a column whose
// width was fixed before a wider text came.
void squeezed_grid(Ui& ui, const std::string& second) {
  // Both columns are fixed, at 60 and 40 pixels, so a text wider than 40 pixels overruns the
  // second cell.
  if (ImGui::BeginTable("squeezed", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("a", ImGuiTableColumnFlags_WidthFixed, 60);
    ImGui::TableSetupColumn("b", ImGuiTableColumnFlags_WidthFixed, 40);
    next_row();
    text_cell(ui, "Qty");
    // "19425.00" is too wide for the 40-pixel cell while "5" fits, which makes one case fail and
    // the other pass.
    text_cell(ui, second);
    end_grid();
  }
}

TEST(Harness, TextsOverTheirNeighbourOrCutAreNamed) {
  struct Case {
    const char* name;
    std::function<void(Ui&)> draw;
    const char* cut;   // the start of the one fault named, or null when the texts are whole
    const char* area = nullptr;  // the area it names (the page it stands in comes before it)
  };
  // 200 'W's are far wider than any cell here.
  const std::string wide(200, 'W');
  const Case cases[] = {
      {"a figure wider than its grid cell", [](Ui& ui) { squeezed_grid(ui, "19425.00"); },
       "\"19425.00\": wider than its grid cell"},
      {"a figure that fits its cell", [](Ui& ui) { squeezed_grid(ui, "5"); }, nullptr},
      {"a name cut to fit with its ellipsis", [&](Ui& ui) {
         if (begin_grid("names", 1, {})) {
           next_row();
           // Case expects no fault: a name cut to fit with its ellipsis counts as whole in its
           // cell.
           text_cell(ui, wide, 0, 80);
           end_grid();
         }
       }, nullptr},
      {"a caption past the side of an area without a scroll bar", [&](Ui& ui) {
         // The area is 120 pixels wide with no scroll bar, so the caption's end is out of reach.
         ImGui::BeginChild("narrow", ImVec2(120, 80), false, ImGuiWindowFlags_NoScrollbar);
         text(ui, "Receive payment and more");
         ImGui::EndChild();
       }, "\"Receive payment and more\": cut at the side of '", "/narrow"},
      {"a list's figure past the side of a sideways scrolling area", [&](Ui& ui) {
         // The same width with a sideways bar holds a grid with a head row, which makes it a list,
         // and its figure passes.
         ImGui::BeginChild("narrow", ImVec2(120, 80), false, ImGuiWindowFlags_HorizontalScrollbar);
         if (begin_grid("list", 1, {})) {
           head_row(ui, {"Amount"});
           next_row();
           text_cell(ui, "Receive payment and more");
           end_grid();
         }
         ImGui::EndChild();
       }, nullptr},
      {"a card's figure past the side of a sideways area that holds no list", [&](Ui& ui) {
         // Here the sideways area holds no grid with column heads, so the figure past its side is
         // still named.
         ImGui::BeginChild("cards", ImVec2(120, 80), false, ImGuiWindowFlags_HorizontalScrollbar);
         text(ui, "Month Sales ₹2213871.00");
         ImGui::EndChild();
       }, "\"Month Sales ₹2213871.00\": past the side of '", "/cards"},
      {"a list's figure past a sideways area whose bar lies below the page's foot", [&](Ui& ui) {
         // The area is taller than the page, which does not scroll: its sideways bar is out of reach.
         ImGui::BeginChild("book", ImVec2(120, 2000), false, ImGuiWindowFlags_HorizontalScrollbar);
         if (begin_grid("list", 1, {})) {
           head_row(ui, {"Balance"});
           next_row();
           text_cell(ui, "₹1873000.00 ₹1873000.00");
           end_grid();
         }
         ImGui::EndChild();
       }, "\"₹1873000.00 ₹1873000.00\": cut at the side of '", "/book"},
      {"a name wider than its combo box, as the kit draws it", [&](Ui& ui) {
         if (begin_combo(ui, "xfer_to", "Jayanagar Branch Warehouse", 140)) end_combo(ui);
       }, nullptr},
      {"a name wider than its combo box, drawn whole to be cut at the arrow", [&](Ui& ui) {
         // A raw combo is drawn with the full name, and its probe record is written by hand so
         // that the check sees it.
         ImGui::SetNextItemWidth(140);
         if (ImGui::BeginCombo("##raw", "Jayanagar Branch Warehouse")) ImGui::EndCombo();
         ProbeRecord r;
         r.kind = "combo";
         r.label = "Jayanagar Branch Warehouse";
         record_item(ui, r);
       }, "\"Jayanagar Branch Warehouse\": cut mid-letter in its combo box"},
      {"a selectable at the left edge of an unpadded area, as the kit draws it", [&](Ui& ui) {
         ImGui::BeginChild("tabs", ImVec2(300, 80), false);
         text(ui, "Godowns");
         (void)selectable(ui, "Overview & stock", true);
         ImGui::EndChild();
       }, nullptr},
      {"a selectable at the left edge of an unpadded area, its reach cut", [&](Ui& ui) {
         ImGui::BeginChild("tabs", ImVec2(300, 80), false);
         text(ui, "Godowns");
         (void)ImGui::Selectable("Overview & stock", true);
         record_item(ui, "selectable", "Overview & stock");
         ImGui::EndChild();
       }, "\"Overview & stock\": cut at the side of '", "/tabs"},
      {"a figure cut at a sideways area's edge right before the next", [&](Ui& ui) {
         ImGui::BeginChild("lines", ImVec2(60, 80), false, ImGuiWindowFlags_HorizontalScrollbar);
         // A list's row level with what follows the area (its head row below, out of the way).
         if (begin_grid("list", 1, {})) {
           next_row();
           text_cell(ui, "462.50 462.50");
           head_row(ui, {"CGST"});
           end_grid();
         }
         ImGui::EndChild();
         // SameLine(0, 2) puts "19425.00" 2 pixels after the 60-pixel area, level with the cut
         // row.
         ImGui::SameLine(0, 2);
         text(ui, "19425.00");
       }, "\"462.50 462.50\": cut at the edge of '", "/lines"},
      {"a wrapped paragraph", [&](Ui& ui) {
         ImGui::BeginChild("narrow", ImVec2(120, 80), false, ImGuiWindowFlags_NoScrollbar);
         // Wrapped text breaks to the 120-pixel width and stays whole.
         label(ui, styled("Receive payment and more").wrapped());
         ImGui::EndChild();
       }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(no_db());
    h.show(c.draw);
    const std::vector<std::string> got = h.cut_texts();
    if (!c.cut) {
      EXPECT_EQ(got, std::vector<std::string>{});
      continue;
    }
    // Exactly one fault is expected; the streamed text shows the first fault when the count
    // differs.
    ASSERT_EQ(got.size(), 1u) << (got.empty() ? "" : got.front());
    // rfind(prefix, 0) == 0 means the fault text begins with the expected start.
    EXPECT_EQ(got.front().rfind(c.cut, 0), 0u) << got.front();
    if (c.area) {
      // The area's name appears after the page it stands in, so it is matched anywhere in the text
      // and not at its start.
      EXPECT_NE(got.front().find(c.area), std::string::npos) << got.front();
    }
  }
}

}  // namespace
}  // namespace qv::test
