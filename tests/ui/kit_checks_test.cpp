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
  EXPECT_LT(next->min.x, kCellTextMaxWidth + 60);  // the next column is not pushed off the window
}

}  // namespace
}  // namespace qv::test
