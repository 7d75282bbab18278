#include "db/search_index_build.h"

#include "db/document_lists.h"
#include "db/invoice_list.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace qv {
namespace {

// Every DateIndexBuild alive, for stop_date_index_builds.
std::mutex g_builds_mutex;
std::vector<DateIndexBuild*> g_builds;

}  // namespace

Result<void> ensure_list_indexes(Db& db) {
  for (const PagedListSpec* layout : all_list_specs()) QV_CHECK(ensure_list_indexes(db, *layout));
  // The dashboard's order of the invoices (it shares the invoice list's search index): made at
  // once only over no rows.
  QV_TRY(later, date_index_missing(db));
  if (later) return {};
  return ensure_list_indexes(db, dated_invoice_list_spec());
}

Result<bool> date_index_missing(Db& db) {
  QV_TRY(missing, db.query_int("SELECT NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1) "
                               "AND EXISTS (SELECT 1 FROM invoices)",
                               dated_invoice_list_spec().order_index));
  return missing != 0;
}

Result<void> build_date_index(Db& db) {
  QV_TRY(txn, Txn::begin(db));
  QV_CHECK(ensure_list_indexes(db, dated_invoice_list_spec()));
  return txn.commit();
}

namespace {

// How long the program's own connection waits for the book, as Db's busy timeout; and how long
// the build waits after the program's last write before it starts again.
constexpr int kOwnWriteWaitMs = 5'000;
constexpr int64_t kQuietMs = 1'000;

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

DateIndexBuild::DateIndexBuild(std::string path, std::function<void(const std::atomic<bool>&)> holding)
    : holding_(std::move(holding)) {
  {
    std::lock_guard lock(g_builds_mutex);
    g_builds.push_back(this);
  }
  thread_ = std::thread([this, path = std::move(path)] { run(path); });
}

DateIndexBuild::~DateIndexBuild() {
  stop();
  std::lock_guard lock(g_builds_mutex);
  std::erase(g_builds, this);
}

void DateIndexBuild::run(const std::string& path) {
  if (auto db = Db::open(path)) {
    // A stop or a write of the program's own is seen within a few thousand steps of whatever
    // statement runs, and the build is undone.
    sqlite3_progress_handler(
        db->raw(), 1000,
        [](void* self) {
          auto* build = static_cast<DateIndexBuild*>(self);
          return build->stopping_.load() || build->giving_way_.load() ? 1 : 0;
        },
        this);
    // Waiting for the program's own write ends as soon as a stop is asked.
    sqlite3_busy_handler(
        db->raw(),
        [](void* self, int tries) {
          if (static_cast<DateIndexBuild*>(self)->stopping_.load() || tries > 5'000) return 0;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return 1;
        },
        this);
    // The sort of a large index spreads over a few threads of SQLite's own.
    if (db->exec_batch("PRAGMA threads = 2;")) {
      while (wait_for_quiet()) {
        giving_way_ = false;
        auto missing = date_index_missing(*db);
        if (!missing || !*missing) break;
        auto built = [&]() -> Result<void> {
          QV_TRY(txn, Txn::begin(*db));
          if (holding_) holding_(giving_way_);
          QV_CHECK(ensure_list_indexes(*db, dated_invoice_list_spec()));
          return txn.commit();
        }();
        if (built) {
          // The index's pages went to the log; they are written back here, so that the
          // program's next write does not do it inside a frame.
          (void)db->exec_batch("PRAGMA wal_checkpoint(PASSIVE);");
          break;
        }
        // Anything but giving way to the program is left for the next start.
        if (!giving_way_) break;
      }
    }
  }
  finished_ = true;
}

// Waits until the program's own connection has not written for a while; false on a stop.
bool DateIndexBuild::wait_for_quiet() {
  while (!stopping_) {
    if (now_ms() - last_write_ms_.load() >= kQuietMs) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void DateIndexBuild::give_way() {
  last_write_ms_ = now_ms();
  giving_way_ = true;
}

void DateIndexBuild::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void stop_date_index_builds() {
  std::lock_guard lock(g_builds_mutex);
  for (DateIndexBuild* build : g_builds) build->stop();
}

void give_way_to_own_writes(Db& db) {
  sqlite3_busy_handler(
      db.raw(),
      [](void*, int tries) {
        {
          std::lock_guard lock(g_builds_mutex);
          for (DateIndexBuild* build : g_builds) build->give_way();
        }
        if (tries >= kOwnWriteWaitMs) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
      },
      nullptr);
}

Result<double> search_index_progress(Db& db) {
  IndexFill all;
  bool open = false;
  for (const PagedListSpec* layout : all_list_specs()) {
    QV_TRY(fill, list_index_fill(db, *layout));
    all.done += fill.done;
    all.total += fill.total;
    open = open || (fill != IndexFill{} && !fill.finished);
  }
  if (!open) {
    // Every fill is over: their records go, and a later open has nothing to resume.
    if (all.total > 0) QV_CHECK(db.execute("DELETE FROM search_index_build"));
    return 1.0;
  }
  // 1 only once every index is full, though its last slice may still be to come.
  return std::min(0.999, static_cast<double>(all.done) / static_cast<double>(std::max<int64_t>(all.total, 1)));
}

Result<double> step_search_indexes(Db& db, std::size_t row_budget) {
  for (const PagedListSpec* layout : all_list_specs()) {
    QV_TRY(fill, list_index_fill(db, *layout));
    if (fill == IndexFill{} || fill.finished) continue;
    QV_CHECK(step_list_index(db, *layout, row_budget));
    break;
  }
  return search_index_progress(db);
}

Result<void> finish_search_indexes(Db& db) {
  for (;;) {
    QV_TRY(progress, step_search_indexes(db, 50'000));
    if (progress >= 1.0) return {};
  }
}

}  // namespace qv
