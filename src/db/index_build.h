#pragma once
// The indexes a book written before them lacks whose CREATE INDEX takes seconds over a large
// table: every list's order index and the dashboard's date order (and the line tables' owner
// indexes of a book from before the layout was recorded). A CREATE INDEX cannot be cut into
// slices, so the open makes them at once only over an empty table; over stored rows they are
// built after the first frame, off the drawing thread on a connection of their own
// (IndexBuild), one transaction each: a kill rolls back only the one being built, and the next
// open builds the rest.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "db/sqlite.h"

namespace qv {

// One of those indexes: its name, its table and the statement that makes it.
struct LaterIndex {
  std::string name;
  std::string table;
  std::string statement;
};
// All of them, in the order a build takes them: the Dashboard's date order first (the screen
// a start shows), then the lists' orders in sidebar order, then the line tables' owner
// indexes and the notes' party index.
[[nodiscard]] const std::vector<LaterIndex>& later_indexes();

// Makes, in the caller's transaction, every one of them that is missing over a table without
// rows (a new book, a restore's fresh book); the others are left to build_later_index.
[[nodiscard]] Result<void> ensure_later_indexes(Db& db);
// The names of those still missing over a table that holds rows, in build order.
[[nodiscard]] Result<std::vector<std::string>> missing_later_indexes(Db& db);
// Makes the named one (nothing when it exists) in one transaction of its own (a savepoint
// inside the caller's).
[[nodiscard]] Result<void> build_later_index(Db& db, const std::string& name);
// Every missing one, each in its own transaction (an open that does not leave them for later).
[[nodiscard]] Result<void> build_later_indexes(Db& db);

// Whether the book holds invoices but not yet the dashboard's date order index (a book
// written before it, or a restored one). Until it exists the dashboard sorts as it reads.
[[nodiscard]] Result<bool> date_index_missing(Db& db);
// build_later_index of that index.
[[nodiscard]] Result<void> build_date_index(Db& db);

// Whether a running IndexBuild of the process is still to build the index `name`: a list in
// its order waits for it rather than sort its whole table inside a frame.
[[nodiscard]] bool index_build_pending(std::string_view name);

// build_later_index of each of `names` on the book file at `path`, in a thread and on a
// connection of its own, started at construction; each is pending (index_build_pending) from
// construction until it is built or the build ends. With `fill_search`, the lists' search
// indexes are filled after them on the same thread (step_search_indexes, each slice and merge
// step a transaction of its own): FTS5 merges a common trigram's whole list of rows at once,
// which at a million rows takes longer than a frame, so neither is done between frames. A
// write of the program's own connection meanwhile does not wait for the build: it gives way
// (the index being built, or the slice or merge step, is rolled back) as soon as SQLite lets
// its statement stop (a fill step's segment write or merge of one trigram runs to its end,
// up to about a tenth of a second at a million rows), and starts that step again once the
// program has been quiet for a while (give_way_to_own_writes); a write that holds the book for
// longer than the build waits for it (about five seconds) is given way to the same. After each
// index and at the fill's end a passive checkpoint writes its pages back from the log, so the
// program's next write does not do it inside a frame. Stopping (or destroying) interrupts the
// build and waits for the thread: what was built stays, the rest is left to the next open (or
// to resume). Any other failure ends the build the same way.
class IndexBuild {
 public:
  // `holding` runs on the build's thread once it holds the write lock, before each index is
  // made (a test holds the build there to write meanwhile).
  IndexBuild(std::string path, std::vector<std::string> names,
             std::function<void(const std::atomic<bool>& giving_way)> holding = {}, bool fill_search = false);
  ~IndexBuild();
  IndexBuild(const IndexBuild&) = delete;
  IndexBuild& operator=(const IndexBuild&) = delete;

  [[nodiscard]] bool running() const { return !finished_; }
  void stop();
  // Starts again, on a new thread, a build that a stop cut short, with what it had left
  // (resume_index_builds); nothing for one that ran to its end.
  void resume();
  // Asked by a write of the program's own that found the build holding the book.
  void give_way();
  // Whether `name` is still to be built by this build.
  [[nodiscard]] bool pending(std::string_view name) const;
  // How far the search index fill has come (search_index_progress) once this build has begun
  // it; none before, or without a fill.
  [[nodiscard]] std::optional<double> search_fill() const;

 private:
  void start();
  void run(const std::string& path);
  // The search index fill, step after step, until it is over, stopped or failed.
  void fill(Db& db);
  [[nodiscard]] bool wait_for_quiet();
  void done(const std::string& name);
  friend bool index_build_pending(std::string_view name);

  std::string path_;
  std::function<void(const std::atomic<bool>&)> holding_;
  std::vector<std::string> pending_;  // guarded by the builds' registry lock
  // What a stop left of the work (the indexes still to build; the fill, when it was not over),
  // for resume(): written by the build's thread as it ends, read once it has been joined.
  std::vector<std::string> left_;
  bool cut_short_ = false;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> giving_way_ = false;
  std::atomic<int64_t> last_write_ms_ = 0;  // when a write last asked the build to give way
  std::atomic<bool> finished_ = false;
  bool fill_search_ = false;
  std::atomic<double> fill_progress_ = -1;  // below 0 until the fill has begun
  std::thread thread_;
};

// Stops every IndexBuild of the process: a restore does so before it touches the live book,
// whose file is about to be replaced under their connections.
void stop_index_builds();
// Starts again every IndexBuild of the process that a stop cut short: a restore that failed after
// stop_index_builds does so whenever a book is open, the previous one.
void resume_index_builds();

// The busy handler of the program's own connection: a write that finds the book held asks every
// IndexBuild to give way, then waits as the plain busy timeout would.
void give_way_to_own_writes(Db& db);

}  // namespace qv
