#pragma once
// The report screens' reads off the drawing thread. On a large book a report (the balances and
// ageing, the cash book, the dashboard's figures) takes seconds at SQL's own pace, which inside
// a frame stops the window answering. ReportReader runs them one at a time on a thread with a
// read-only connection of its own on the book; ReportRead<T> is a screen's side of one report:
// it asks, and takes the plain result in the first frame that finds it come.
//
// What crosses between the threads is only the read's closure (holding plain values: dates,
// ids, texts, today) and its plain result, through a std::future. No Db, Stmt or list cursor
// does: connections are opened in no-mutex mode, so each is used by the one thread that made it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "db/sqlite.h"

namespace qv {

class ReportReader {
 public:
  // `wake` is called on the reader's thread after each read, so a frame loop asleep until
  // input draws the frame that takes the result.
  explicit ReportReader(std::function<void()> wake = {});
  ~ReportReader();
  ReportReader(const ReportReader&) = delete;
  ReportReader& operator=(const ReportReader&) = delete;

  // Opens the read-only connection on the book at `path` (on the reader's own thread) and
  // starts taking reads. Closed after a failure: the screens then read on their own connection.
  [[nodiscard]] Result<void> open(const std::string& path);
  // Drops the waiting reads, interrupts the running one, joins the thread and closes the
  // connection: a restore replaces the book's file, which an open reader would hold. Every read
  // asked before belongs to an older epoch from then on.
  void stop();
  // Stopped by stop() (or stop_report_readers) after it was open: the book it read is to be
  // opened again.
  [[nodiscard]] bool stopped() const { return was_open_ && !is_open(); }
  [[nodiscard]] bool is_open() const { return thread_.joinable(); }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::uint64_t epoch() const { return epoch_; }

  // Queues `read` under `key`. A read of the same key still waiting gives way to it (its
  // future reports a broken promise): one read runs at a time and at most one waits per report.
  template <class T>
  [[nodiscard]] std::future<T> post(std::string_view key, std::function<T(Db&)> read) {
    auto task = std::make_shared<std::packaged_task<T(Db&)>>(std::move(read));
    std::future<T> result = task->get_future();
    enqueue(key, [task](Db& db) { (*task)(db); });
    return result;
  }

  // Frees `held` on the reader's thread, before the next read: figures a screen has just
  // replaced, which at a million invoices take longer to free than a frame may last.
  void release(std::shared_ptr<void> held);

  // Whether no read runs or waits; waits (at most `bound`) until so (tests and benchmarks).
  [[nodiscard]] bool idle() const;
  [[nodiscard]] bool wait_idle(std::chrono::milliseconds bound) const;

  // The book's change count as its owner counts it (leaving out writes that change nothing a
  // screen shows), asked on the drawing thread only: a result read before it moved is read again.
  std::function<std::int64_t()> book_changes = [] { return std::int64_t{0}; };
  // Runs on the reader's thread before each read (a test holds the reader there).
  std::function<void()> before_read;

 private:
  struct Job {
    std::string key;
    std::function<void(Db&)> run;
  };
  void enqueue(std::string_view key, std::function<void(Db&)> run);
  void loop(std::promise<Result<void>>& opened);

  std::function<void()> wake_;
  std::string path_;
  bool was_open_ = false;
  std::uint64_t epoch_ = 1;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Job> waiting_;
  std::vector<std::shared_ptr<void>> releasing_;
  bool running_ = false;
  bool stopping_ = false;
  std::atomic<bool> interrupt_ = false;
  std::thread thread_;
};

// Stops every open ReportReader of the process (a restore, before it replaces the book's file).
void stop_report_readers();
// Waits, at most `bound`, until every ReportReader of the process is idle; false when one is
// still busy. The headless test drivers call it before each frame, so a read asked in one frame
// is taken in the next, as on a fast machine.
[[nodiscard]] bool wait_for_report_readers(std::chrono::milliseconds bound);

// Hands what a screen no longer shows to the reader's thread to free (ReportReader::release);
// without an open reader it is freed here, at once.
template <class T>
void let_go(ReportReader* reader, T old) {
  if (reader == nullptr || !reader->is_open()) return;
  reader->release(std::make_shared<T>(std::move(old)));
}

// A screen's side of one report of plain figures T. Drawing-thread only.
template <class T>
class ReportRead {
 public:
  // Asks for `read` under `key`: on the reader when it is open (take() then finds the result in
  // a later frame), else at once on `db`, the program's connection (a screen drawn without the
  // application, a benchmark). The closure must hold only plain values.
  void ask(ReportReader* reader, Db& db, std::string_view key, std::function<T(Db&)> read) {
    key_ = key;
    read_ = std::move(read);
    pending_ = {};
    ready_.reset();
    if (reader == nullptr || !reader->is_open()) {
      ready_ = read_(db);
      return;
    }
    asked_at_ = reader->book_changes();
    epoch_ = reader->epoch();
    pending_ = reader->post<T>(key_, read_);
  }

  // The result, in the first call that finds it come; nothing while it is on its way. A read
  // that began before the book changed, before the reader was reopened, or that gave way to
  // another, is asked again instead.
  [[nodiscard]] std::optional<T> take(ReportReader* reader, Db& db) {
    if (ready_) return std::exchange(ready_, std::nullopt);
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return {};
    std::optional<T> got;
    try {
      got.emplace(pending_.get());
    } catch (const std::future_error&) {
      // Given way to a later read of the same report, or dropped by a stop: read again.
    }
    const bool current = got && reader != nullptr && reader->epoch() == epoch_ && reader->book_changes() == asked_at_;
    if (!current) {
      // A stale result of a large book is as slow to free as figures replaced.
      if (got) let_go(reader, std::move(*got));
      const std::string key = key_;
      ask(reader, db, key, read_);
      return take_now();
    }
    return got;
  }

  // A read asked and not yet taken.
  [[nodiscard]] bool reading() const { return pending_.valid() || ready_.has_value(); }

 private:
  std::optional<T> take_now() { return std::exchange(ready_, std::nullopt); }
  std::string key_;
  std::function<T(Db&)> read_;
  std::future<T> pending_;
  std::optional<T> ready_;
  std::int64_t asked_at_ = 0;
  std::uint64_t epoch_ = 0;
};

}  // namespace qv
