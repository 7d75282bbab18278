#include "db/index_build.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

#include "db/document_lists.h"
#include "db/invoice_list.h"
#include "db/search_index_build.h"

namespace qv {
namespace {

// Every IndexBuild alive, for stop_index_builds and index_build_pending; the lock also guards
// each build's pending names.
std::mutex g_builds_mutex;
std::vector<IndexBuild*> g_builds;

// How long the program's own connection waits for the book, as Db's busy timeout; and how long
// the build waits after the program's last write before it starts again.
constexpr int kOwnWriteWaitMs = 5'000;
constexpr int64_t kQuietMs = 1'000;
// How many times (a millisecond apart) the build tries for the book held by the program's own
// write before it gives way to it.
constexpr int kBuildWaitTries = 5'000;

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

LaterIndex order_index_of(const PagedListSpec& layout) {
  return {layout.order_index, layout.table, order_index_statement(layout)};
}

const LaterIndex* find_later(std::string_view name) {
  for (const LaterIndex& index : later_indexes())
    if (index.name == name) return &index;
  return nullptr;
}

[[nodiscard]] Result<bool> index_exists(Db& db, const std::string& name) {
  QV_TRY(n, db.query_int("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1)", name));
  return n != 0;
}

// The table names come from the fixed list above, never from input.
[[nodiscard]] Result<bool> holds_rows(Db& db, const std::string& table) {
  QV_TRY(n, db.query_int("SELECT EXISTS (SELECT 1 FROM " + table + ")"));
  return n != 0;
}

}  // namespace

const std::vector<LaterIndex>& later_indexes() {
  static const std::vector<LaterIndex> all = [] {
    std::vector<LaterIndex> out{order_index_of(dated_invoice_list_spec())};
    for (const PagedListSpec* layout : all_list_specs())
      if (!layout->order_index.empty()) out.push_back(order_index_of(*layout));
    // A document's lines are read by their owner's id, and a party's notes by party and kind;
    // without these every such read scans its whole table. An older release ignores them.
    const std::pair<const char*, const char*> owners[] = {
        {"idx_invoice_items_invoice", "invoice_items(invoice_id)"},
        {"idx_purchase_items_purchase", "purchase_items(purchase_id)"},
        {"idx_po_items_po", "po_items(po_id)"},
        {"idx_note_items_note", "note_items(note_id)"},
        {"idx_quotation_items_quote", "quotation_items(quote_id)"},
        {"idx_challan_items_challan", "challan_items(challan_id)"},
        {"idx_recurring_items_recurring", "recurring_items(recurring_id)"},
        {"idx_notes_party", "credit_debit_notes(party_id, kind)"},
    };
    for (const auto& [name, on] : owners) {
      const std::string target = on;
      out.push_back({name, target.substr(0, target.find('(')), std::string("CREATE INDEX IF NOT EXISTS ") + name + " ON " + on});
    }
    return out;
  }();
  return all;
}

Result<void> ensure_later_indexes(Db& db) {
  for (const LaterIndex& index : later_indexes()) {
    QV_TRY(present, index_exists(db, index.name));
    if (present) continue;
    QV_TRY(rows, holds_rows(db, index.table));
    if (!rows) QV_CHECK(db.exec_batch(index.statement));
  }
  return {};
}

Result<std::vector<std::string>> missing_later_indexes(Db& db) {
  std::vector<std::string> missing;
  for (const LaterIndex& index : later_indexes()) {
    QV_TRY(present, index_exists(db, index.name));
    if (present) continue;
    QV_TRY(rows, holds_rows(db, index.table));
    if (rows) missing.push_back(index.name);
  }
  return missing;
}

Result<void> build_later_index(Db& db, const std::string& name) {
  const LaterIndex* index = find_later(name);
  if (index == nullptr) return fail("No such index to build: " + name);
  QV_TRY(txn, Txn::begin(db));
  QV_CHECK(db.exec_batch(index->statement));
  return txn.commit();
}

Result<void> build_later_indexes(Db& db) {
  QV_TRY(missing, missing_later_indexes(db));
  for (const std::string& name : missing) QV_CHECK(build_later_index(db, name));
  return {};
}

Result<bool> date_index_missing(Db& db) {
  const LaterIndex& dated = later_indexes().front();
  QV_TRY(present, index_exists(db, dated.name));
  if (present) return false;
  return holds_rows(db, dated.table);
}

Result<void> build_date_index(Db& db) { return build_later_index(db, later_indexes().front().name); }

IndexBuild::IndexBuild(std::string path, std::vector<std::string> names,
                       std::function<void(const std::atomic<bool>&)> holding, bool fill_search)
    : path_(std::move(path)), holding_(std::move(holding)), fill_search_(fill_search) {
  {
    std::lock_guard lock(g_builds_mutex);
    pending_ = std::move(names);
    g_builds.push_back(this);
  }
  start();
}

void IndexBuild::start() {
  thread_ = std::thread([this] {
    run(path_);
    // What is left is the next open's to build (or a resume's, after a stop); the lists that
    // waited for it read as they are.
    {
      std::lock_guard lock(g_builds_mutex);
      const bool fill_left = fill_search_ && fill_progress_.load() < 1.0;
      cut_short_ = stopping_.load() && (!pending_.empty() || fill_left);
      left_ = std::exchange(pending_, {});
    }
    finished_ = true;
  });
}

void IndexBuild::resume() {
  if (thread_.joinable() && !finished_) return;
  if (thread_.joinable()) thread_.join();
  if (!cut_short_) return;
  cut_short_ = false;
  stopping_ = false;
  giving_way_ = false;
  {
    std::lock_guard lock(g_builds_mutex);
    pending_ = std::move(left_);
  }
  finished_ = false;
  start();
}

IndexBuild::~IndexBuild() {
  stop();
  std::lock_guard lock(g_builds_mutex);
  std::erase(g_builds, this);
}

void IndexBuild::done(const std::string& name) {
  std::lock_guard lock(g_builds_mutex);
  std::erase(pending_, name);
}

std::optional<double> IndexBuild::search_fill() const {
  const double progress = fill_progress_.load();
  if (progress < 0) return std::nullopt;
  return progress;
}

bool IndexBuild::pending(std::string_view name) const {
  std::lock_guard lock(g_builds_mutex);
  return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

void IndexBuild::run(const std::string& path) {
  std::vector<std::string> names;
  {
    std::lock_guard lock(g_builds_mutex);
    names = pending_;
  }
  auto db = Db::open(path);
  if (!db) return;
  // A stop or a write of the program's own is seen within a few thousand steps of whatever
  // statement runs, and the index being built is undone.
  sqlite3_progress_handler(
      db->raw(), 1000,
      [](void* self) {
        auto* build = static_cast<IndexBuild*>(self);
        return build->stopping_.load() || build->giving_way_.load() ? 1 : 0;
      },
      this);
  // Waiting for the program's own write ends as soon as a stop is asked. A write that holds the
  // book for longer than the build waits is given way to like any other: the build waits for a
  // quiet second and goes on, rather than leave the rest to the next start.
  sqlite3_busy_handler(
      db->raw(),
      [](void* self, int tries) {
        auto* build = static_cast<IndexBuild*>(self);
        if (build->stopping_.load()) return 0;
        if (tries > kBuildWaitTries) {
          build->give_way();
          return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
      },
      this);
  // The sort of a large index spreads over a few threads of SQLite's own.
  if (db->exec_batch("PRAGMA threads = 2;")) {
    for (const std::string& name : names) {
      const LaterIndex* index = find_later(name);
      bool built = false;
      while (index != nullptr && wait_for_quiet()) {
        giving_way_ = false;
        auto made = [&]() -> Result<void> {
          QV_TRY(txn, Txn::begin(*db));
          if (holding_) holding_(giving_way_);
          QV_CHECK(db->exec_batch(index->statement));
          return txn.commit();
        }();
        if (made) {
          built = true;
          break;
        }
        // Anything but giving way to the program is left for the next start.
        if (!giving_way_) break;
      }
      if (!built) return;
      // The lists waiting for it read through it from now on; its pages go from the log.
      done(name);
      (void)db->exec_batch("PRAGMA wal_checkpoint(PASSIVE);");
    }
    if (fill_search_) fill(*db);
  }
}

void IndexBuild::fill(Db& db) {
  auto progress = search_index_progress(db);
  if (!progress) return;
  fill_progress_ = *progress;
  while (*progress < 1.0 && wait_for_quiet()) {
    giving_way_ = false;
    // The merging FTS5 leaves undone inside the slices goes first, so segments never pile up.
    auto step = [&]() -> Result<double> {
      // The default sizes: a save of the program's own that comes meanwhile waits for the part
      // of a step SQLite cannot interrupt (FTS5 writing a segment or merging one trigram's rows),
      // up to about a tenth of a second at a million rows; larger steps make that wait longer
      // without filling faster.
      QV_TRY(merged, merge_search_indexes(db));
      if (merged) return *progress;
      return step_search_indexes(db);
    }();
    if (!step) {
      // Anything but giving way to the program is left for the next start.
      if (!giving_way_) return;
      continue;
    }
    progress = step;
    fill_progress_ = std::max(fill_progress_.load(), *progress);
  }
  (void)db.exec_batch("PRAGMA wal_checkpoint(PASSIVE);");
}

// Waits until the program's own connection has not written for a while; false on a stop.
bool IndexBuild::wait_for_quiet() {
  while (!stopping_) {
    if (now_ms() - last_write_ms_.load() >= kQuietMs) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void IndexBuild::give_way() {
  last_write_ms_ = now_ms();
  giving_way_ = true;
}

void IndexBuild::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

bool index_build_pending(std::string_view name) {
  std::lock_guard lock(g_builds_mutex);
  for (const IndexBuild* build : g_builds)
    if (std::find(build->pending_.begin(), build->pending_.end(), name) != build->pending_.end()) return true;
  return false;
}

void stop_index_builds() {
  std::vector<IndexBuild*> builds;
  {
    std::lock_guard lock(g_builds_mutex);
    builds = g_builds;
  }
  for (IndexBuild* build : builds) build->stop();
}

void resume_index_builds() {
  std::vector<IndexBuild*> builds;
  {
    std::lock_guard lock(g_builds_mutex);
    builds = g_builds;
  }
  for (IndexBuild* build : builds) build->resume();
}

void give_way_to_own_writes(Db& db) {
  sqlite3_busy_handler(
      db.raw(),
      [](void*, int tries) {
        {
          std::lock_guard lock(g_builds_mutex);
          for (IndexBuild* build : g_builds) build->give_way();
        }
        if (tries >= kOwnWriteWaitMs) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
      },
      nullptr);
}

}  // namespace qv
