#include "db/report_reader.h"

#include <algorithm>
#include <vector>

namespace qv {
namespace {

// Every ReportReader alive, for stop_report_readers and wait_for_report_readers.
std::mutex g_readers_mutex;
std::vector<ReportReader*> g_readers;

}  // namespace

ReportReader::ReportReader(std::function<void()> wake) : wake_(std::move(wake)) {
  std::lock_guard lock(g_readers_mutex);
  g_readers.push_back(this);
}

ReportReader::~ReportReader() {
  stop();
  std::lock_guard lock(g_readers_mutex);
  std::erase(g_readers, this);
}

Result<void> ReportReader::open(const std::string& path) {
  stop();
  path_ = path;
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  interrupt_ = false;
  std::promise<Result<void>> opened;
  std::future<Result<void>> opened_result = opened.get_future();
  thread_ = std::thread([this, &opened] { loop(opened); });
  Result<void> result = opened_result.get();
  if (!result) {
    thread_.join();
    was_open_ = false;
    return result;
  }
  was_open_ = true;
  return {};
}

void ReportReader::loop(std::promise<Result<void>>& opened) {
  // The connection is made, used and closed on this thread only.
  auto db = Db::open_read_only(path_);
  if (!db) {
    opened.set_value(fail(db.error()));
    return;
  }
  // A stop is seen within a few thousand steps of whatever read runs, which then fails.
  sqlite3_progress_handler(
      db->raw(), 1000, [](void* self) { return static_cast<ReportReader*>(self)->interrupt_.load() ? 1 : 0; }, this);
  opened.set_value({});
  // What the screens let go of is freed here, on this thread, before the next read.
  auto free_released = [this] {
    std::vector<std::shared_ptr<void>> released;
    {
      std::lock_guard lock(mutex_);
      if (releasing_.empty()) return;
      released.swap(releasing_);
      running_ = true;
    }
    released.clear();
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    changed_.notify_all();
  };
  for (;;) {
    free_released();
    Job job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !waiting_.empty() || !releasing_.empty(); });
      if (stopping_) break;
      if (waiting_.empty()) continue;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      running_ = true;
    }
    if (before_read) before_read();
    // The read's several statements see one state of the book; its snapshot ends with the read,
    // so a long one never holds the log's checkpoint back beyond it.
    const bool snapshot = static_cast<bool>(db->exec_batch("BEGIN"));
    job.run(*db);
    if (snapshot || db->in_transaction()) (void)db->exec_batch("ROLLBACK");
    job = {};
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    changed_.notify_all();
    if (wake_) wake_();
  }
  free_released();
  db->close();
}

void ReportReader::enqueue(std::string_view key, std::function<void(Db&)> run) {
  {
    std::lock_guard lock(mutex_);
    auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.key == key; });
    if (same != waiting_.end()) {
      same->run = std::move(run);
    } else {
      waiting_.push_back({std::string(key), std::move(run)});
    }
  }
  changed_.notify_all();
}

void ReportReader::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  interrupt_ = true;
  changed_.notify_all();
  thread_.join();
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(waiting_);
  }
  // The dropped reads' futures report a broken promise, which their screens read again.
  dropped.clear();
  ++epoch_;
}

void ReportReader::release(std::shared_ptr<void> held) {
  {
    std::lock_guard lock(mutex_);
    releasing_.push_back(std::move(held));
  }
  changed_.notify_all();
}

bool ReportReader::idle() const {
  std::lock_guard lock(mutex_);
  return !running_ && waiting_.empty() && releasing_.empty();
}

bool ReportReader::wait_idle(std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, bound, [&] { return !running_ && waiting_.empty() && releasing_.empty(); });
}

void stop_report_readers() {
  std::lock_guard lock(g_readers_mutex);
  for (ReportReader* reader : g_readers) reader->stop();
}

bool wait_for_report_readers(std::chrono::milliseconds bound) {
  std::lock_guard lock(g_readers_mutex);
  const auto until = std::chrono::steady_clock::now() + bound;
  for (const ReportReader* reader : g_readers) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (!reader->wait_idle(std::max(left, std::chrono::milliseconds(0)))) return false;
  }
  return true;
}

}  // namespace qv
