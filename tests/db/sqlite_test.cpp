// The statement cache of Db: a statement comes back reset and unbound, one still in use is
// never handed out twice, and a statement outliving its connection (restore swapped it, or
// the book closed) is finalized on its own rather than given to another connection.
#include "db/sqlite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db_fixture.h"

namespace qv::test {
namespace {

constexpr const char* kNumbers = "SELECT n FROM numbers WHERE n >= COALESCE(?1, 0) ORDER BY n";

class StmtCacheTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_TRUE(db.exec_batch("CREATE TABLE numbers (n INTEGER); INSERT INTO numbers VALUES (1), (2), (3);"));
  }
  // Every n the statement yields from where it stands.
  static std::vector<int64_t> rest(Stmt& st) {
    std::vector<int64_t> out;
    auto walked = st.each([&](Stmt& row) -> Result<void> {
      QV_TRY(n, row.col_int(0));
      out.push_back(n);
      return {};
    });
    EXPECT_TRUE(walked) << walked.error();
    return out;
  }
};

TEST_F(StmtCacheTest, ReusedStatementComesBackResetAndUnbound) {
  sqlite3_stmt* first = nullptr;
  {
    auto st = db.prepare(kNumbers, int64_t{2});
    ASSERT_TRUE(st) << st.error();
    first = st->raw();
    auto row = st->step();  // left after its first row, still bound to 2
    ASSERT_TRUE(row && *row);
  }
  auto again = db.prepare(kNumbers);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->raw(), first) << "compiled again instead of taken from the cache";
  EXPECT_EQ(rest(*again), (std::vector<int64_t>{1, 2, 3})) << "kept the old binding or position";
}

TEST_F(StmtCacheTest, NestedUseOfOneTextGetsItsOwnStatement) {
  auto outer = db.prepare(kNumbers);
  ASSERT_TRUE(outer) << outer.error();
  std::vector<std::vector<int64_t>> inner_rows;
  auto walked = outer->each([&](Stmt& row) -> Result<void> {
    QV_TRY(n, row.col_int(0));
    QV_TRY(inner, db.prepare(kNumbers, n));
    EXPECT_NE(inner.raw(), row.raw());
    inner_rows.push_back(rest(inner));
    return {};
  });
  ASSERT_TRUE(walked) << walked.error();
  EXPECT_EQ(inner_rows, (std::vector<std::vector<int64_t>>{{1, 2, 3}, {2, 3}, {3}}));
  const std::size_t cached = db.cached_statements();
  { auto st = db.prepare(kNumbers); }
  EXPECT_EQ(db.cached_statements(), cached) << "a statement made for nested use was kept";
}

TEST_F(StmtCacheTest, StatementOutlivingItsConnection) {
  auto old_stmt = db.prepare(kNumbers);
  ASSERT_TRUE(old_stmt) << old_stmt.error();
  {
    const auto other_path = (std::filesystem::temp_directory_path() /
                             ("qv_stmt_cache_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(other_path);
    auto other = Db::open(other_path);
    ASSERT_TRUE(other) << other.error();
    ASSERT_TRUE(other->exec_batch("CREATE TABLE numbers (n INTEGER); INSERT INTO numbers VALUES (7);"));
    db.swap_connection(*other);  // as restore does; the old connection closes with `other`
    std::filesystem::remove(other_path);
  }
  // The old connection's statement still reads its own rows, and ending it leaves the new
  // connection's cache alone.
  EXPECT_EQ(rest(*old_stmt), (std::vector<int64_t>{1, 2, 3}));
  old_stmt = Stmt();
  auto fresh = db.prepare(kNumbers);
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_EQ(rest(*fresh), (std::vector<int64_t>{7}));

  auto held = db.prepare(kNumbers);
  ASSERT_TRUE(held) << held.error();
  db.close();  // a statement still held when the book closes is finalized by its holder
  held = Stmt();
  EXPECT_FALSE(db.prepare(kNumbers));
}

TEST_F(StmtCacheTest, FailedOrEmptyTextIsNotKept) {
  const std::size_t before = db.cached_statements();
  EXPECT_FALSE(db.prepare("SELECT * FROM no_such_table"));
  auto blank = db.prepare("  ");
  EXPECT_TRUE(blank);
  EXPECT_EQ(db.cached_statements(), before);
}

}  // namespace
}  // namespace qv::test
