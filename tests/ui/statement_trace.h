#pragma once
// The SQL run on a connection, as SQLite hands each statement to be stepped, so a test can say
// what a frame or a start asks of the program's own connection (no count of a table, say):
//
//   qv::test::StatementTrace trace(h.db());
//   h.frame();
//   EXPECT_EQ(trace.holding("COUNT("), std::vector<std::string>{});
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "db/sqlite.h"

namespace qv::test {

class StatementTrace {
 public:
  // The statements run on `db` while the trace lives (`db` keeps its connection until then).
  explicit StatementTrace(Db& db);
  // The statements run, while the trace lives, on every connection this thread opens after it
  // began: App::make opens the program's own on its caller's thread, while the report reader
  // and the index build open theirs on threads of their own and are left out. One such trace
  // at a time.
  StatementTrace();
  ~StatementTrace();
  StatementTrace(const StatementTrace&) = delete;
  StatementTrace& operator=(const StatementTrace&) = delete;

  [[nodiscard]] const std::vector<std::string>& statements() const { return statements_; }
  // The statements whose text holds `part`.
  [[nodiscard]] std::vector<std::string> holding(std::string_view part) const;

 private:
  // The trace of opened connections now running, if any. A connection opened under it may
  // outlive it, so what such a connection runs is noted through here, never through a pointer
  // the connection kept.
  static StatementTrace* opened_trace_;
  static int trace_opened(sqlite3* db, const char**, const sqlite3_api_routines*);
  static int note_opened(unsigned, void*, void*, void* sql);

  sqlite3* db_ = nullptr;  // the one connection traced; null: those this thread opens
  std::thread::id thread_ = std::this_thread::get_id();
  std::vector<std::string> statements_;
};

}  // namespace qv::test
