#pragma once
// A live book named "Live Book" and the places a restore reads and writes: the live file, a
// chosen backup, and the folder of safety copies.
#include <filesystem>
#include <string>

#include "db_fixture.h"

namespace qv::test {

class RestoreFixture : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_TRUE(db.execute("UPDATE business SET name = 'Live Book' WHERE id = 1"));
  }
  std::filesystem::path live() { return env.data_folder() / "quorvanest.db"; }
  std::filesystem::path picked() { return env.root() / "picked"; }
  std::filesystem::path backups() { return env.root() / "home" / "Documents" / "Quorvanest" / "backups"; }
  // The live file and its log, after writing the log back, so that a later comparison sees
  // any byte a refused restore changed.
  std::string live_bytes() {
    EXPECT_TRUE(db.exec_batch("PRAGMA wal_checkpoint(TRUNCATE);"));
    return read_file(live()) + "|" + read_file(live().string() + "-wal");
  }
};

}  // namespace qv::test
