#pragma once
// Filling the lists' search indexes of a book written before them. On a large book this takes
// seconds, so it runs in slices, each its own transaction: the window can draw between them,
// and a kill at any moment leaves a book that opens and goes on from the last slice.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "db/sqlite.h"

namespace qv {

// Creates every list's order index, search index and triggers that are missing (in the
// caller's transaction); a new search index over stored rows is left to fill, and the
// dashboard's date order of invoices already stored is left to build_date_index.
[[nodiscard]] Result<void> ensure_list_indexes(Db& db);

// Whether the book holds invoices but not yet the dashboard's date order index (a book
// written before it, or a restored one). Until it exists the dashboard sorts as it reads.
[[nodiscard]] Result<bool> date_index_missing(Db& db);
// Builds that index in one transaction of its own: seconds on a large book, so the program
// runs it on a connection of its own off the drawing thread (DateIndexBuild); a kill rolls it
// back and the next open builds it again.
[[nodiscard]] Result<void> build_date_index(Db& db);

// build_date_index on the book file at `path`, in a thread and on a connection of its own,
// started at construction. A write of the program's own connection meanwhile never waits for
// it: the build gives way (rolled back) and starts again once the program has been quiet for a
// while (give_way_to_own_writes). Stopping (or destroying) interrupts the build, which is rolled
// back, and waits for the thread: the book stays as it was, and the next open starts again.
class DateIndexBuild {
 public:
  // `holding` runs on the build's thread once it holds the write lock, before the index is made
  // (a test holds the build there to write meanwhile).
  explicit DateIndexBuild(std::string path, std::function<void(const std::atomic<bool>& giving_way)> holding = {});
  ~DateIndexBuild();
  DateIndexBuild(const DateIndexBuild&) = delete;
  DateIndexBuild& operator=(const DateIndexBuild&) = delete;

  [[nodiscard]] bool running() const { return !finished_; }
  void stop();
  // Asked by a write of the program's own that found the build holding the book.
  void give_way();

 private:
  void run(const std::string& path);
  [[nodiscard]] bool wait_for_quiet();

  std::function<void(const std::atomic<bool>&)> holding_;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> giving_way_ = false;
  std::atomic<int64_t> last_write_ms_ = 0;  // when a write last asked the build to give way
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

// Stops every DateIndexBuild of the process: a restore does so before it touches the live book,
// whose file is about to be replaced under their connections.
void stop_date_index_builds();

// The busy handler of the program's own connection: a write that finds the book held asks every
// DateIndexBuild to give way, then waits as the plain busy timeout would.
void give_way_to_own_writes(Db& db);

// How far the fill has come, 0..1 over the rows of every index still filling; 1 when none is.
[[nodiscard]] Result<double> search_index_progress(Db& db);

// Rows one slice indexes: a few tens of milliseconds, so a window drawn between slices stays live.
inline constexpr std::size_t kIndexSliceRows = 5'000;

// Fills at most `row_budget` more rows (one slice of the first index still filling); the
// progress after it.
[[nodiscard]] Result<double> step_search_indexes(Db& db, std::size_t row_budget = kIndexSliceRows);

// Slices until every index is full.
[[nodiscard]] Result<void> finish_search_indexes(Db& db);

}  // namespace qv
