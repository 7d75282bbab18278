#include <gtest/gtest.h>

#include <string>

#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

HarnessOptions small_window(bool fail_on_unbalanced = true) {
  HarnessOptions o;
  o.open_database = false;
  o.display = ImVec2(1024, 640);
  o.fail_on_unbalanced = fail_on_unbalanced;
  return o;
}

TEST(KitFrameCheck, ABeginWithoutItsEndIsReportedAndClosed) {
  Harness h(small_window(false));
  h.show([](Ui& ui) {
    begin_row(ui);
    push_id_scope(ui, "left_open");
    (void)begin_grid("open_grid", 2, {});
    next_row();
    text_cell(ui, "x");
  });
  ASSERT_FALSE(h.kit_faults().empty());
  std::string all;
  for (const auto& f : h.kit_faults()) all += f + "\n";
  EXPECT_NE(all.find("begin_row"), std::string::npos) << all;
  EXPECT_NE(all.find("push_id_scope"), std::string::npos) << all;
  EXPECT_NE(all.find("EndTable"), std::string::npos) << all;
}

TEST(KitFrameCheck, ABalancedFrameHasNoFaults) {
  Harness h(small_window());
  h.show([](Ui& ui) {
    begin_hscroll(ui, "area");
    if (begin_grid("g", 1, {})) {
      next_row();
      text_cell(ui, "x");
      end_grid();
    }
    end_hscroll(ui);
  });
  EXPECT_TRUE(h.kit_faults().empty());
}

TEST(KitTextCell, ALongTextIsCutWithAnEllipsisAndShownWholeAsItsHoverText) {
  Harness h(small_window());
  const std::string name(2000, 'N');
  h.show([&](Ui& ui) {
    if (begin_grid("g", 2, {})) {
      next_row();
      text_cell(ui, name);
      text_cell(ui, "short");
      end_grid();
    }
  });
  const ProbeItem* cut = h.find(name);  // found by its hover text
  ASSERT_NE(cut, nullptr);
  EXPECT_LT(cut->label.size(), name.size());
  EXPECT_TRUE(cut->label.ends_with("…"));
  EXPECT_LE(cut->max.x - cut->min.x, kCellTextMaxWidth + 1);
  const ProbeItem* next = h.find("short");
  ASSERT_NE(next, nullptr);
  EXPECT_LT(next->min.x - h.page_area().Min.x, kCellTextMaxWidth + 60);  // the next column is not pushed off the window
}

// Selectables standing in a row as tabs: each as wide as its caption, all on one line within
// the room, whatever the room.
// "+ New Invoice" after a long invoice was scrolled to its notes: the new form, or the list
// shown again, starts at its top; an area drawn on every frame keeps where the user left it.
TEST(KitScroll, AnAreaOpenedAgainStartsAtItsTopAndOneKeptOpenStaysWhereItWas) {
  Harness h(small_window());
  bool editing = true;
  std::string notes;
  h.show([&](Ui& ui) {
    if (!editing) {
      if (button(ui, "+ New")) editing = true;
      return;
    }
    begin_vscroll(ui, "editor_scroll", 200);
    label(ui, styled("Customer"));
    space(ui, 1200);
    (void)text_field(ui, "notes", notes);
    end_vscroll(ui);
  });
  const float top = h.find("Customer")->min.y;
  ASSERT_TRUE(h.type("notes", "by road"));  // scrolls the area down to the notes
  h.frame();
  ASSERT_LT(h.find("Customer")->min.y, top - 500);
  h.frame(3);
  EXPECT_LT(h.find("Customer")->min.y, top - 500);  // kept while it stays open

  editing = false;
  h.frame();
  ASSERT_TRUE(h.click("+ New"));
  h.frame();
  ASSERT_NE(h.find("Customer"), nullptr);
  EXPECT_FLOAT_EQ(h.find("Customer")->min.y, top);
}

TEST(KitRow, SelectablesInARowAreAsWideAsTheirCaptions) {
  for (const ImVec2 display : {kDefaultWindow, kSmallestWindow}) {
    HarnessOptions o = small_window();
    o.display = display;
    Harness h(o);
    h.show([](Ui& ui) {
      begin_row(ui);
      for (const char* tab : {"Overview & stock", "Transfer stock", "Stock counts"}) (void)selectable(ui, tab, false);
      end_row(ui);
    });
    const ProbeItem* first = h.find("Overview & stock");
    const ProbeItem* last = h.find("Stock counts");
    ASSERT_TRUE(first && last);
    // its rectangle takes half the item spacing on each side
    EXPECT_LT(first->max.x - first->min.x, ImGui::CalcTextSize("Overview & stock").x + ImGui::GetStyle().ItemSpacing.x + 1);
    EXPECT_NEAR(first->min.y, last->min.y, 0.5);
    EXPECT_LE(last->max.x, h.page_area().Max.x);
  }
}

}  // namespace
}  // namespace qv::test
