#pragma once
// A fresh database in a temporary home, opened the way the program opens it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database.h"
#include "support/temp_env.h"

namespace qv::test {

// The business name of a book, or the error's text (so that a comparison shows it).
inline std::string business_name(Db& db) {
  auto st = db.query_row("SELECT name FROM business WHERE id = 1");
  if (!st) return "error: " + st.error();
  auto name = st->col_text(0);
  return name ? *name : "error: " + name.error();
}

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_database();
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
  }

  // The whole first column of a query, as text (for quick checks of table contents).
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    auto st = db.prepare(sql);
    EXPECT_TRUE(st) << st.error();
    if (!st) return out;
    auto r = st->each([&](Stmt& row) -> Result<void> {
      auto p = sqlite3_column_text(row.raw(), 0);
      out.emplace_back(p ? reinterpret_cast<const char*>(p) : "NULL");
      return {};
    });
    EXPECT_TRUE(r) << r.error();
    return out;
  }
  int64_t count(const std::string& sql) {
    auto v = db.query_int(sql);
    EXPECT_TRUE(v) << v.error();
    return v ? *v : -1;
  }
  // Makes a later statement fail for real: a trigger that aborts the given event.
  void abort_on(const std::string& event_on_table, const std::string& when = "1") {
    auto r = db.exec_batch("CREATE TEMP TRIGGER qv_fail BEFORE " + event_on_table + " WHEN " + when +
                           " BEGIN SELECT RAISE(ABORT, 'forced failure'); END;");
    ASSERT_TRUE(r) << r.error();
  }
  void stop_aborting() { ASSERT_TRUE(db.exec_batch("DROP TRIGGER IF EXISTS temp.qv_fail")); }
  // A dump of every row of a table, for "nothing changed" checks.
  std::vector<std::string> rows(const std::string& table) {
    std::vector<std::string> out;
    auto st = db.prepare("SELECT * FROM " + table + " ORDER BY rowid");
    EXPECT_TRUE(st) << st.error();
    if (!st) return out;
    auto r = st->each([&](Stmt& row) -> Result<void> {
      std::string line;
      for (int i = 0; i < row.column_count(); ++i) {
        auto p = sqlite3_column_text(row.raw(), i);
        line += (p ? reinterpret_cast<const char*>(p) : "NULL");
        line += '|';
      }
      out.push_back(line);
      return {};
    });
    EXPECT_TRUE(r) << r.error();
    return out;
  }

  TempEnv env;
  Db db;
};

}  // namespace qv::test
