// The report reader: reads of plain figures on a thread and a read-only connection of their
// own, so a frame never waits for a report; one at a time, the latest of a report taking the
// place of one still waiting; each read's snapshot ended with it; stopped and closed before a
// restore, whose results from before are then read again.
#include "db/report_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/backup.h"
#include "db/database.h"
#include "db_fixture.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// A gate the reader's thread waits at before each read until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened_cv;
  bool open = false;
  int arrived = 0;
  void wait() {
    std::unique_lock lock(mutex);
    ++arrived;
    opened_cv.notify_all();
    opened_cv.wait_for(lock, 20s, [&] { return open; });
  }
  void let_through() {
    std::lock_guard lock(mutex);
    open = true;
    opened_cv.notify_all();
  }
  // Waits until the reader stands at the gate.
  bool reached(int n) {
    std::unique_lock lock(mutex);
    return opened_cv.wait_for(lock, 20s, [&] { return arrived >= n; });
  }
};

class ReportReaderTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_TRUE(db.execute("INSERT INTO customers (name) VALUES ('Asha')"));
    auto path = database_path();
    ASSERT_TRUE(path) << path.error();
    book = path->string();
  }
  // The customers' count, read wherever it runs.
  static Result<int64_t> customers(Db& d) { return d.query_int("SELECT COUNT(*) FROM customers"); }

  std::string book;
};

TEST_F(ReportReaderTest, AReadRunsOffTheCallersThreadOnAConnectionThatWritesNothing) {
  Gate gate;
  ReportReader reader;
  reader.before_read = [&] { gate.wait(); };
  ASSERT_TRUE(reader.open(book));
  const auto caller = std::this_thread::get_id();
  std::thread::id ran_on;
  std::future<Result<int64_t>> read = reader.post<Result<int64_t>>("count", [&](Db& d) {
    ran_on = std::this_thread::get_id();
    return customers(d);
  });
  ASSERT_TRUE(gate.reached(1));
  // The caller goes on while the read is held: nothing of it waits for the read.
  EXPECT_EQ(read.wait_for(0s), std::future_status::timeout);
  EXPECT_FALSE(reader.idle());
  gate.let_through();
  ASSERT_EQ(read.wait_for(20s), std::future_status::ready);
  auto counted = read.get();
  ASSERT_TRUE(counted) << counted.error();
  EXPECT_EQ(*counted, 1);
  EXPECT_NE(ran_on, caller);

  auto write = reader.post<Result<int>>("write", [](Db& d) { return d.execute("DELETE FROM customers"); });
  ASSERT_EQ(write.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(write.get());
  EXPECT_EQ(count("SELECT COUNT(*) FROM customers"), 1);
}

TEST_F(ReportReaderTest, OneReadRunsAtATimeAndALaterOneOfAReportTakesTheWaitingOnesPlace) {
  Gate gate;
  ReportReader reader;
  reader.before_read = [&] { gate.wait(); };
  ASSERT_TRUE(reader.open(book));
  auto running = reader.post<int>("ledger", [](Db&) { return 1; });
  ASSERT_TRUE(gate.reached(1));
  auto replaced = reader.post<int>("ledger", [](Db&) { return 2; });
  auto other = reader.post<int>("cash book", [](Db&) { return 3; });
  auto latest = reader.post<int>("ledger", [](Db&) { return 4; });
  gate.let_through();
  EXPECT_EQ(running.get(), 1);
  EXPECT_THROW(replaced.get(), std::future_error);
  EXPECT_EQ(other.get(), 3);
  EXPECT_EQ(latest.get(), 4);
  EXPECT_TRUE(reader.wait_idle(20s));
}

TEST_F(ReportReaderTest, AReadSeesOneStateOfTheBookAndEndsItsSnapshotWithIt) {
  ReportReader reader;
  ASSERT_TRUE(reader.open(book));
  // A write of the program's between two statements of one read is not half seen.
  Gate between;
  auto read = reader.post<std::pair<int64_t, int64_t>>("two counts", [&](Db& d) {
    const int64_t first = customers(d).value_or(-1);
    between.wait();
    return std::pair{first, customers(d).value_or(-1)};
  });
  ASSERT_TRUE(between.reached(1));
  ASSERT_TRUE(db.execute("INSERT INTO customers (name) VALUES ('Ravi')"));
  between.let_through();
  ASSERT_EQ(read.wait_for(20s), std::future_status::ready);
  const auto [first, second] = read.get();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  ASSERT_TRUE(reader.wait_idle(20s));
  // Once the read is over nothing holds the log: a full checkpoint leaves nothing behind.
  ASSERT_TRUE(db.execute("INSERT INTO customers (name) VALUES ('Meera')"));
  auto st = db.query_row("PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_TRUE(st) << st.error();
  EXPECT_EQ(st->col_int(0).value_or(-1), 0) << "the checkpoint was blocked by a reader";
  auto later = reader.post<Result<int64_t>>("count", &ReportReaderTest::customers);
  EXPECT_EQ(later.get().value_or(-1), 3);
}

TEST_F(ReportReaderTest, AStopDropsTheWaitingReadsInterruptsTheRunningOneAndClosesTheConnection) {
  Gate gate;
  ReportReader reader;
  reader.before_read = [&] { gate.wait(); };
  ASSERT_TRUE(reader.open(book));
  const std::uint64_t epoch = reader.epoch();
  // A read that would run for ever unless interrupted.
  auto endless = reader.post<Result<int64_t>>("endless", [](Db& d) {
    return d.query_int("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n");
  });
  ASSERT_TRUE(gate.reached(1));
  auto waiting = reader.post<int>("waiting", [](Db&) { return 1; });
  gate.let_through();
  std::this_thread::sleep_for(20ms);  // into the endless statement
  reader.stop();
  EXPECT_FALSE(endless.get());
  EXPECT_THROW(waiting.get(), std::future_error);
  EXPECT_TRUE(reader.stopped());
  EXPECT_NE(reader.epoch(), epoch);
  // Nothing holds the file any more: the journal can change, as a restore changes it.
  EXPECT_TRUE(db.exec_batch("PRAGMA journal_mode = DELETE; PRAGMA journal_mode = WAL;"));
  ASSERT_TRUE(reader.open(book));
  EXPECT_FALSE(reader.stopped());
}

TEST_F(ReportReaderTest, ARestoreStopsTheReaderFirst) {
  const std::filesystem::path backup = env.root() / "picked" / "whole.db";
  std::filesystem::create_directories(backup.parent_path());
  ASSERT_TRUE(db.execute("VACUUM INTO ?1", backup.string()));
  ReportReader reader;
  ASSERT_TRUE(reader.open(book));
  // A read taken before leaves the reader holding its connection, as a screen's read does.
  EXPECT_EQ(reader.post<Result<int64_t>>("count", &ReportReaderTest::customers).get().value_or(-1), 1);
  auto restored = restore_backup(db, backup);
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_TRUE(reader.stopped());
}

// The screen's side: a result read before the book changed, or before the reader was stopped
// and opened again, is read again instead of shown.
TEST_F(ReportReaderTest, AResultReadBeforeTheBookChangedOrBeforeAStopIsReadAgain) {
  enum class Meanwhile { BookChanged, ReaderReopened };
  for (const Meanwhile meanwhile : {Meanwhile::BookChanged, Meanwhile::ReaderReopened}) {
    SCOPED_TRACE(meanwhile == Meanwhile::BookChanged ? "book changed" : "reader reopened");
    Gate gate;
    ReportReader reader;
    std::int64_t changes = 0;
    reader.book_changes = [&] { return changes; };
    ReportRead<Result<int64_t>> read;
    reader.before_read = [&] { gate.wait(); };
    ASSERT_TRUE(reader.open(book));
    read.ask(&reader, db, "count", &ReportReaderTest::customers);
    ASSERT_TRUE(gate.reached(1));
    ASSERT_TRUE(db.execute("INSERT INTO customers (name) VALUES ('Ravi')"));
    if (meanwhile == Meanwhile::BookChanged) {
      ++changes;
      gate.let_through();
    } else {
      gate.let_through();
      reader.stop();
      ASSERT_TRUE(reader.open(book));
    }
    EXPECT_FALSE(read.take(&reader, db));
    ASSERT_TRUE(reader.wait_idle(20s));
    std::optional<Result<int64_t>> got;
    for (int i = 0; i < 100 && !got; ++i) {
      got = read.take(&reader, db);
      if (!got) {
        ASSERT_TRUE(reader.wait_idle(20s));
      }
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->value_or(-1), 2);
    EXPECT_FALSE(read.reading());
    ASSERT_TRUE(db.execute("DELETE FROM customers WHERE name = 'Ravi'"));
  }
}

TEST_F(ReportReaderTest, WithoutAnOpenReaderTheReadRunsAtOnceOnTheGivenConnection) {
  ReportRead<Result<int64_t>> read;
  read.ask(nullptr, db, "count", &ReportReaderTest::customers);
  auto got = read.take(nullptr, db);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->value_or(-1), 1);
  EXPECT_FALSE(read.take(nullptr, db));
}

// What a screen lets go of is freed on the reader's thread once the read running there ends,
// before the next one; without an open reader, at once on the caller's.
TEST_F(ReportReaderTest, WhatAScreenLetsGoOfIsFreedOnTheReadersThreadBetweenReads) {
  std::mutex mutex;
  std::vector<std::string> order;
  auto note = [&](std::string what) {
    std::lock_guard lock(mutex);
    order.push_back(std::move(what));
  };
  // Rows that say on which thread they were freed.
  struct Freed {
    std::thread::id on;
    std::function<void(std::string)> note;
  };
  struct Rows {
    std::shared_ptr<Freed> freed = std::make_shared<Freed>();
    Rows() = default;
    Rows(Rows&& other) noexcept : freed(std::move(other.freed)) { other.freed.reset(); }
    Rows& operator=(Rows&&) = delete;
    ~Rows() {
      if (!freed) return;
      freed->on = std::this_thread::get_id();
      if (freed->note) freed->note("freed");
    }
  };
  const auto caller = std::this_thread::get_id();

  Gate gate;
  ReportReader reader;
  reader.before_read = [&] { gate.wait(); };
  ASSERT_TRUE(reader.open(book));
  auto running = reader.post<int>("ledger", [](Db&) { return 1; });
  auto next = reader.post<int>("cash book", [&](Db&) {
    note("next read");
    return 2;
  });
  ASSERT_TRUE(gate.reached(1));
  Rows rows;
  const std::shared_ptr<Freed> freed = rows.freed;
  freed->note = note;
  let_go(&reader, std::move(rows));
  EXPECT_EQ(freed->on, std::thread::id{});  // not yet: the read before it is held
  EXPECT_FALSE(reader.idle());
  gate.let_through();
  EXPECT_EQ(running.get(), 1);
  EXPECT_EQ(next.get(), 2);
  ASSERT_TRUE(reader.wait_idle(20s));
  EXPECT_NE(freed->on, caller);
  EXPECT_NE(freed->on, std::thread::id{});
  EXPECT_EQ(order, (std::vector<std::string>{"freed", "next read"}));

  ReportReader closed;
  for (ReportReader* none : {&closed, static_cast<ReportReader*>(nullptr)}) {
    Rows here;
    const std::shared_ptr<Freed> here_freed = here.freed;
    let_go(none, std::move(here));
    EXPECT_EQ(here_freed->on, caller);
  }
}

}  // namespace
}  // namespace qv::test
