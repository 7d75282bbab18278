/*
 * Checks how a day count maps to an aging bucket at each bucket's edges, and how an aging report
 * files rows into bucket totals by their bucket text while keeping every row in order.
 */
#include "models/aging.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(AgingBucketTest, EdgesOfEachBucket) {
  struct Case {
    int64_t days;
    const char* bucket;
  };
  // Zero and negative day counts are Current. Each other bucket includes both of its listed ends,
  // so 30 is still 1-30 and 31 starts 31-60. Everything from 91 days on is 90+.
  for (const Case& c : {Case{-400, "Current"}, Case{0, "Current"}, Case{1, "1-30"}, Case{30, "1-30"},
                        Case{31, "31-60"}, Case{60, "31-60"}, Case{61, "61-90"}, Case{90, "61-90"},
                        Case{91, "90+"}, Case{5000, "90+"}}) {
    EXPECT_EQ(aging_bucket(c.days), c.bucket) << c.days;
  }
}

TEST(AgingBucketTest, ReportTotalsByBucketTextWithUnknownTextsInNinetyPlus) {
  auto row = [](const char* no, double outstanding, const char* bucket) {
    AgingRow a;
    a.doc_no = no;
    a.outstanding = outstanding;
    a.bucket = bucket;
    return a;
  };
  AgingReport r;
  r.add_aging_row(row("A", 10, "Current"));
  r.add_aging_row(row("B", 2.5, "61-90"));
  // Lowercase "current" does not match Current, so C's 1 goes into the 90+ total along with D's 4,
  // making 5.
  r.add_aging_row(row("C", 1, "current"));
  r.add_aging_row(row("D", 4, "90+"));
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(r.rows[2].doc_no, "C");
  EXPECT_EQ(r.bucket_current, 10);
  EXPECT_EQ(r.bucket_1_30, 0);
  EXPECT_EQ(r.bucket_31_60, 0);
  EXPECT_EQ(r.bucket_61_90, 2.5);
  EXPECT_EQ(r.bucket_90_plus, 5);
}

}  // namespace
}  // namespace qv
