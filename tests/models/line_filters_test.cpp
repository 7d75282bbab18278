/*
 * Checks the helpers that filter a document's line list. One copies only described lines, two drop
 * blank or untouched lines in place, and one picks the lines at a GST rate as references into the
 * list.
 */
#include "models/line_filters.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Only description, price, quantity and rate are set; every other field keeps the LineItem
// default.
LineItem line(const char* description, double price, double qty = 1, double gst = 18) {
  LineItem l;
  l.description = description;
  l.unit_price = price;
  l.quantity = qty;
  l.gst_rate = gst;
  return l;
}

std::string descriptions(const std::vector<LineItem>& lines) {
  std::string out;
  for (const auto& l : lines) out += "[" + l.description + "]";
  return out;
}

TEST(CopyNonblankLines, ResetsIdsAndLeavesTheSourceAlone) {
  // The "  " line is dropped although it has a price of 50, so copying looks at the description
  // alone. The copies lose id and doc_id but keep product_id and the computed amounts.
  std::vector<LineItem> src = {line("A", 0), line("  ", 50), line("", 0), line("B", 5)};
  src[0].id = 11;
  src[0].doc_id = 3;
  src[0].product_id = 8;
  src[0].taxable_amount = 99;
  const auto copies = copy_nonblank_lines(src);
  EXPECT_EQ(descriptions(copies), "[A][B]");
  EXPECT_EQ(copies[0].id, 0);
  EXPECT_EQ(copies[0].doc_id, 0);
  EXPECT_EQ(copies[0].product_id, 8);
  EXPECT_EQ(copies[0].taxable_amount, 99);
  EXPECT_EQ(src.size(), 4u);
  EXPECT_EQ(src[0].id, 11);
}

TEST(DropLines, BlankAndUntouchedRules) {
  struct Case {
    const char* name;
    LineItem line;
    bool kept_by_drop_blank;
    bool kept_by_drop_untouched;
  };
  // drop_blank_lines keeps a line that is described or has a price above 0. drop_untouched_lines
  // also keeps a blank line at price 0 whose quantity is not 1. Both drop a blank line with a
  // negative price.
  const Case cases[] = {
      {"default line", line("", 0, 1), false, false},
      {"blank, price 0.01", line("", 0.01, 1), true, true},
      {"blank, price 0, qty 2", line(" ", 0, 2), false, true},
      {"blank, price 0, qty 1.5", line("", 0, 1.5), false, true},
      {"blank, negative price", line("", -5, 1), false, false},
      {"described, price 0", line("Labour", 0, 1), true, true},
      {"tab and newline only", line("\t\n", 0, 1), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Putting the case line between two fixed lines checks that removal leaves its neighbours in
    // order.
    std::vector<LineItem> a = {line("first", 1), c.line, line("last", 1)};
    std::vector<LineItem> b = a;
    drop_blank_lines(a);
    drop_untouched_lines(b);
    EXPECT_EQ(a.size(), c.kept_by_drop_blank ? 3u : 2u);
    EXPECT_EQ(b.size(), c.kept_by_drop_untouched ? 3u : 2u);
    EXPECT_EQ(a.front().description, "first");
    EXPECT_EQ(a.back().description, "last");
  }
}

TEST(LinesAtRate, StrictToleranceOfOneThousandth) {
  const std::vector<LineItem> lines = {line("a", 1, 1, 18),     line("b", 1, 1, 18.0005), line("c", 1, 1, 18.001),
                                       line("d", 1, 1, 17.999), line("e", 1, 1, 5),       line("f", 1, 1, 18)};
  // 18.0005 is picked but 18.001 and 17.999 are not, so the gap to the rate must be strictly below
  // 0.001. The picks keep list order and are compared by address.
  const auto picked = lines_at_rate(lines, 18);
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(&picked[0].get(), &lines[0]);
  EXPECT_EQ(&picked[1].get(), &lines[1]);
  EXPECT_EQ(&picked[2].get(), &lines[5]);
}

}  // namespace
}  // namespace qv
