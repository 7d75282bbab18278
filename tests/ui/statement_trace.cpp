#include "ui/statement_trace.h"

namespace qv::test {
namespace {

int note_statement(unsigned, void* into, void*, void* sql) {
  static_cast<std::vector<std::string>*>(into)->emplace_back(static_cast<const char*>(sql));
  return 0;
}

}  // namespace

StatementTrace* StatementTrace::opened_trace_ = nullptr;

// Called by SQLite for every connection opened in the process, on the thread that opens it.
int StatementTrace::trace_opened(sqlite3* db, const char**, const sqlite3_api_routines*) {
  if (opened_trace_ != nullptr && std::this_thread::get_id() == opened_trace_->thread_)
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &note_opened, nullptr);
  return SQLITE_OK;
}

int StatementTrace::note_opened(unsigned, void*, void*, void* sql) {
  if (opened_trace_ != nullptr && std::this_thread::get_id() == opened_trace_->thread_)
    opened_trace_->statements_.emplace_back(static_cast<const char*>(sql));
  return 0;
}

StatementTrace::StatementTrace(Db& db) : db_(db.raw()) {
  sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &note_statement, &statements_);
}

StatementTrace::StatementTrace() {
  opened_trace_ = this;
  // SQLite takes an entry point as a function of no arguments and calls it with its own.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&trace_opened));
}

StatementTrace::~StatementTrace() {
  if (db_ != nullptr) {
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    return;
  }
  sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&trace_opened));
  opened_trace_ = nullptr;
}

std::vector<std::string> StatementTrace::holding(std::string_view part) const {
  std::vector<std::string> found;
  for (const std::string& sql : statements_)
    if (sql.find(part) != std::string::npos) found.push_back(sql);
  return found;
}

}  // namespace qv::test
