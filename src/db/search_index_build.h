#pragma once
// Filling the lists' search indexes of a book written before them. On a large book this takes
// seconds, so it runs in slices, each its own transaction: the window can draw between them,
// and a kill at any moment leaves a book that opens and goes on from the last slice.
#include <atomic>
#include <cstddef>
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
// started at construction. A write of the program's own connection meanwhile waits for it.
// Stopping (or destroying) interrupts the build, which is rolled back, and waits for the
// thread: the book stays as it was, and the next open starts again.
class DateIndexBuild {
 public:
  explicit DateIndexBuild(std::string path);
  ~DateIndexBuild();
  DateIndexBuild(const DateIndexBuild&) = delete;
  DateIndexBuild& operator=(const DateIndexBuild&) = delete;

  [[nodiscard]] bool running() const { return !finished_; }
  void stop();

 private:
  void run(const std::string& path);

  std::atomic<bool> stopping_ = false;
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

// Stops every DateIndexBuild of the process: a restore does so before it touches the live book,
// whose file is about to be replaced under their connections.
void stop_date_index_builds();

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
