// An older book, whose lists' search indexes were never filled, opens with a live window: the
// first frames draw with the progress line while the fill is still going, the index build fills
// it off the drawing thread after the dashboard's date index (no frame writes a row of it), and
// the lists answer meanwhile by walking their tables.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "db/document_lists.h"
#include "db/search_index_build.h"

namespace qv {
namespace {

using test::AppDriver;

constexpr std::string_view kFillPrefix = "Preparing the book for fast search\u2026 ";

// A book with enough invoices that their index takes many slices, then with every list's
// search index and the dashboard's date order index taken away as a book from before them
// has none.
void make_older_book() {
  auto db = open_database();
  ASSERT_TRUE(db) << db.error();
  ASSERT_TRUE(db->exec_batch(
      "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
      "INSERT INTO invoices (invoice_no, invoice_date, customer_name, customer_gstin) "
      "SELECT 'INV-' || i, '2025-01-01', 'Party ' || printf('%04d', i % 500), '' FROM n; COMMIT;"));
  for (const PagedListSpec* layout : all_list_specs()) {
    const std::string& fts = layout->search_index;
    ASSERT_TRUE(db->exec_batch("DROP TABLE IF EXISTS " + fts + "; DROP TRIGGER IF EXISTS " + fts +
                               "_insert; DROP TRIGGER IF EXISTS " + fts + "_update; DROP TRIGGER IF EXISTS " +
                               fts + "_delete;"));
  }
  ASSERT_TRUE(db->exec_batch("DROP TABLE IF EXISTS search_index_build; DROP INDEX idx_invoices_by_date;"));
}

bool shows_fill_line(const AppDriver& d) {
  for (const ProbeItem& item : d.items())
    if (item.label.starts_with(kFillPrefix) && item.label.ends_with(" %")) return true;
  return false;
}

TEST(SearchFillInTheShell, AnOlderBookDrawsAtOnceAndFramesFinishItsIndexes) {
  test::TempEnv home;
  make_older_book();
  AppDriver d({1280, 820}, &home);  // two frames drawn
  App& app = d.app();
  ASSERT_TRUE(app.preparing_search());
  EXPECT_LT(*app.search_fill, 1.0);
  EXPECT_TRUE(shows_fill_line(d));
  EXPECT_TRUE(d.shows("Total invoices: 60000"));

  // The lists work while the index fills: a search walks the table.
  ASSERT_TRUE(d.click(nav_item_text(Screen::SalesInvoices)));
  EXPECT_TRUE(d.shows("Total invoices: 60000"));

  int frames = 0;
  double last = *app.search_fill;
  const auto written = sqlite3_total_changes64(app.db.raw());
  // Bounded by time, not frames: under load the build's thread may take a while to be scheduled.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       app.upgrading() && std::chrono::steady_clock::now() < until;) {
    d.frame();
    ++frames;
    if (app.search_fill) {
      EXPECT_GE(*app.search_fill, last);
      last = *app.search_fill;
    }
  }
  EXPECT_FALSE(app.preparing_search());
  EXPECT_GT(frames, 1);  // the frames went on while the build filled
  EXPECT_EQ(sqlite3_total_changes64(app.db.raw()), written) << "a frame wrote to the index itself";
  d.frame();
  EXPECT_FALSE(shows_fill_line(d));
  auto progress = search_index_progress(app.db);
  ASSERT_TRUE(progress) << progress.error();
  EXPECT_EQ(*progress, 1.0);
  // The date order index was built beside the frames, on a connection of its own.
  EXPECT_FALSE(app.index_build && app.index_build->running());
  EXPECT_FALSE(date_index_missing(app.db).value_or(true));
  // The Dashboard, which waited for that order, lists its invoices.
  ASSERT_TRUE(d.click(nav_item_text(Screen::Dashboard)));
  EXPECT_FALSE(d.shows("Putting the invoices in date order\u2026"));
  EXPECT_TRUE(d.shows("Total invoices: 60000"));
  EXPECT_FALSE(app.dashboard.awaiting_date_order);
  EXPECT_EQ(app.dashboard.invoices.size(), 60000u);
}

TEST(SearchFillInTheShell, TheProgressLineShowsWholePercents) {
  struct Case {
    double progress;
    const char* text;
  };
  for (const Case& c : {Case{0.0, "0 %"}, Case{0.425, "42 %"}, Case{0.999, "99 %"}, Case{1.0, "100 %"}})
    EXPECT_EQ(search_fill_text(c.progress), std::string(kFillPrefix) + c.text);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

const ProbeItem* fill_line(const test::AppDriver& d) {
  for (const ProbeItem& item : d.items())
    if (item.label.starts_with(kFillPrefix)) return &item;
  return nullptr;
}

// The progress line stands in the status strip's room while the strip is empty, and above the
// strip's lines while it shows them, so no message is hidden behind it.
TEST(SearchFillInTheShell, TheProgressLineCoversNoMessage) {
  test::TempEnv home;
  make_older_book();
  AppDriver d({1024, 640}, &home);
  App& app = d.app();
  ASSERT_TRUE(d.click(nav_item_text(Screen::CashBank)));
  const ProbeItem* alone = fill_line(d);
  if (!alone) GTEST_SKIP() << "the fill ended before the line could be looked at";
  const float alone_top = alone->min.y;
  app.cash_book.error = "The cash and bank book could not be read: database is locked";
  d.frame();
  const ProbeItem* line = fill_line(d);
  if (!line) GTEST_SKIP() << "the fill ended before the line could be looked at";
  const ProbeItem* banner = nullptr;
  for (const ProbeItem& item : d.items())
    if (item.kind == "banner") banner = &item;
  ASSERT_NE(banner, nullptr);
  EXPECT_LE(line->max.y, banner->min.y) << "the progress line stands over the error line";
  EXPECT_LT(line->min.y, alone_top) << "with the strip empty the line stood lower, in its room";
}

}  // namespace
}  // namespace qv
