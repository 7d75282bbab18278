// The list page over a paged list: rows are read as they come into view, the count line shows
// what a walking search has found so far ("N+", "1,000+") until the rest, counted in slices
// between frames, is known, or the walk is complete.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "db/document_lists.h"
#include "harness.h"
#include "ui/kit/list_page.h"
#include "ui/kit/widgets.h"

namespace qv::test {
namespace {

struct Screen : StatusLines {
  std::string search;
};


// The list page the walking tests draw the expense list on.
const ListPage& expense_page() {
  static const ListPage page{.title = "Expenses",
                             .search_area = "exp_search_area",
                             .search_id = "exp_search",
                             .total_label = "Total expenses: ",
                             .list_area = "exp_list",
                             .grid_id = "exp_grid",
                             .heads = {"Category", "Vendor"},
                             .row_height = 24};
  return page;
}

// A list that waits for its order index to be built off the frame: it reads nothing until
// the index is there, then it reads itself and is complete.
struct OrderWaitingList {
  bool waiting = true;
  bool index_built = false;
  [[nodiscard]] bool complete() const { return !waiting; }
  [[nodiscard]] bool waiting_for_order() const { return waiting; }
  [[nodiscard]] std::size_t size() const { return 0; }
  [[nodiscard]] std::optional<std::size_t> total() const { return std::nullopt; }
  Result<void> advance(Db&, std::size_t, StepClock::time_point) {
    if (index_built) waiting = false;
    return {};
  }
  Result<void> count_ahead(Db&, std::size_t, StepClock::time_point) { return {}; }
};

// While the list waits, the window looks again a tenth of a second later rather than at once,
// leaving the processor to the build; the frame that finds the index asks for the next at once,
// so the rows it read show.
TEST(PagedSource, AListWaitingForItsOrderLooksAgainATenthOfASecondLater) {
  Harness h;
  OrderWaitingList list;
  std::string error;
  PagedView<OrderWaitingList, Db> view{list, h.db(), error};
  h.show_one_frame([&](Ui& ui) { advance_paged(ui, view, 400); });
  ASSERT_TRUE(h.repaint_after());
  EXPECT_DOUBLE_EQ(*h.repaint_after(), kOrderWaitRedrawSeconds);
  EXPECT_DOUBLE_EQ(kOrderWaitRedrawSeconds, 0.1);
  list.index_built = true;
  h.frame();
  ASSERT_TRUE(h.repaint_after());
  EXPECT_EQ(*h.repaint_after(), 0.0);
  h.frame();
  EXPECT_FALSE(h.repaint_after()) << "a complete list asks for nothing";
}

TEST(PagedSource, RowsInViewAndTheCountWhileWalking) {
  EXPECT_EQ(paged_count_text(42, true), "42");
  EXPECT_EQ(paged_count_text(42, false), "42+");
  EXPECT_EQ(paged_count_text(1'500, false), "1,000+");
  EXPECT_EQ(paged_count_text(1'020, false, 2'345), "2345");

  Harness h;
  ASSERT_TRUE(h.db().exec_batch(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "INSERT INTO expenses (expense_date, category, vendor_name) "
      "SELECT '2025-01-01', 'Cat ' || i, CASE WHEN i % 2 = 0 THEN 'Even Vendor' ELSE 'Odd' END FROM n"));
  Screen s;
  // One letter walks the table; a small first step leaves most of it for later frames.
  ExpenseList list = expense_list("v");
  list.set_first_step(500);
  ASSERT_TRUE(list.open(h.db()));
  ASSERT_FALSE(list.complete());
  const ListPage& page = expense_page();
  PagedView<ExpenseList, Db> view{list, h.db(), s.error};
  int drawn = 0;
  h.show_one_frame([&](Ui& ui) {
    // Rows a frame counted by the budget alone: the frame's deadline never comes.
    ui.list_work_until = StepClock::time_point::max();
    const ListSource rows = paged_source(view, [&](Ui& row_ui, const ExpenseListRow& r, std::size_t, RowRequest&) {
      ++drawn;
      text(row_ui, r.category);
      text(row_ui, r.vendor_name);
    });
    (void)list_page(ui, page, s.search, s, rows, {});
    advance_paged(ui, view, 400);
  });
  EXPECT_TRUE(h.shows("Even Vendor"));
  EXPECT_TRUE(h.shows("Cat 3000"));  // the newest first
  EXPECT_LT(drawn, 200) << "rows out of view were read";
  // Frames advance the walk until a thousand hits are known; past them it waits for the user
  // to scroll to the end of what was found.
  for (int frame = 0; frame < 50 && list.size() < 1'000; ++frame) h.frame();
  h.frame();
  EXPECT_FALSE(list.complete());
  EXPECT_TRUE(h.shows_containing("1,000+"));
  // Past them the frames count the rest, 400 rows each, reading no pages: the exact count
  // shows long before the walk reaches the end, and then the window goes idle.
  const std::size_t walked = list.size();
  for (int frame = 0; frame < 20 && !list.total(); ++frame) {
    EXPECT_TRUE(h.shows_containing(": 1,000+"));
    h.frame();
  }
  h.frame();
  ASSERT_TRUE(list.total());
  EXPECT_EQ(*list.total(), 1'500u);
  EXPECT_TRUE(h.shows_containing(": 1500"));
  EXPECT_EQ(list.size(), walked);
  EXPECT_FALSE(list.complete());
  EXPECT_FALSE(h.repaint_after());
  while (!list.complete()) ASSERT_TRUE(list.advance(h.db(), 400));
  h.frame();
  EXPECT_TRUE(h.shows_containing("1500")) << "the count once the walk is done";
  EXPECT_TRUE(s.error.empty()) << s.error;
}

// Frames that are out of time when they reach the list: each step reads one row and gives way,
// and the next frame goes on. A page the walk passed (no hits' keys kept) is found again over
// a few frames, its rows blank meanwhile, the window drawing again at once until they show.
TEST(PagedSource, FramesOutOfTimeGoOnWalkingAndFindingPages) {
  Harness h;
  ASSERT_TRUE(h.db().exec_batch(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO expenses (expense_date, category, vendor_name, total) "
      "SELECT '2025-01-01', 'Cat ' || i, CASE WHEN i % 2 = 0 THEN 'Even Vendor' ELSE 'Odd' END, i FROM n"));
  Screen s;
  ExpenseList list = expense_list("v");
  list.set_step_time(StepClock::duration::zero());
  list.set_kept_hits(0);
  ASSERT_TRUE(list.open(h.db()));
  ASSERT_EQ(list.size(), 1u) << "the open read one row and gave way";
  const ListPage& page = expense_page();
  PagedView<ExpenseList, Db> view{list, h.db(), s.error};
  h.show_one_frame([&](Ui& ui) {
    ui.list_work_until = StepClock::now();  // out of time already
    ListSource rows = paged_source(view, [&](Ui& row_ui, const ExpenseListRow& r, std::size_t, RowRequest&) {
      text(row_ui, r.category);
      text(row_ui, r.vendor_name);
    });
    rows.count_text = [&] {
      return paged_count_text(list.size(), list.complete(), list.total()) + " · " +
             std::to_string(static_cast<int>(list.sum()));
    };
    (void)list_page(ui, page, s.search, s, rows, {});
    advance_paged(ui, view, 400);
  });
  // One row of the table a frame (show draws a few): the walk goes on, frame after frame, to
  // the end.
  EXPECT_LT(list.size(), 10u);
  EXPECT_FALSE(list.complete());
  EXPECT_TRUE(h.repaint_after());
  for (int frame = 0; frame < 1'000 && !list.complete(); ++frame) h.frame();
  ASSERT_TRUE(list.complete());
  EXPECT_EQ(list.size(), 150u);
  h.frame();
  EXPECT_TRUE(h.shows_containing(": 150 · 22650")) << "the count and the sum of every even i up to 300";

  // The same list opened again and walked to its end at once: its first page is a passed one,
  // found again from its anchor one row per read.
  ASSERT_TRUE(list.open(h.db()));
  while (!list.complete()) ASSERT_TRUE(list.advance(h.db(), 10'000));
  h.frame();
  EXPECT_FALSE(h.shows("Cat 290")) << "the page is still being found";
  EXPECT_TRUE(h.repaint_after());
  for (int frame = 0; frame < 100 && !h.shows("Cat 290"); ++frame) h.frame();
  EXPECT_TRUE(h.shows("Cat 300"));
  EXPECT_TRUE(h.shows("Cat 290"));
  EXPECT_TRUE(s.error.empty()) << s.error;
}

}  // namespace
}  // namespace qv::test
