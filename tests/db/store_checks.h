#pragma once
// Checks for the stores' failure paths: a dump of the whole database for "a failed write
// changed nothing", and a read made to fail for real through SQLite's authorizer.
#include <map>
#include <string>
#include <vector>

#include "db_fixture.h"

namespace qv::test {

// Over any fixture that derives from DbTest (DocumentTest for the stores that move stock).
template <class Base = DbTest>
class StoreTestOver : public Base {
 protected:
  using Base::db;
  using Base::column;
  using Base::rows;

  void TearDown() override {
    allow_all();
    Base::TearDown();
  }

  // Every row of every table, so a check does not depend on knowing what a write touches.
  std::map<std::string, std::vector<std::string>> whole_database() {
    std::map<std::string, std::vector<std::string>> out;
    // The search indexes' own tables hold only what each index derives from its list's table.
    for (const auto& table : column("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                    "name NOT LIKE '%\\_search\\_%' ESCAPE '\\' ORDER BY name"))
      out[table] = rows(table);
    return out;
  }

  // From now on every statement that reads the table fails to prepare.
  void deny_reading(const std::string& table) {
    denied_ = table;
    sqlite3_set_authorizer(db.raw(), &StoreTestOver::authorize, this);
  }
  // From now on every SELECT statement fails to prepare; writes still run.
  void deny_selects() { deny_reading(kEverySelect); }
  void allow_all() { sqlite3_set_authorizer(db.raw(), nullptr, nullptr); }

 private:
  static constexpr const char* kEverySelect = "*select*";
  static int authorize(void* self, int action, const char* a1, const char*, const char*, const char*) {
    const auto* t = static_cast<const StoreTestOver*>(self);
    if (t->denied_ == kEverySelect) return action == SQLITE_SELECT ? SQLITE_DENY : SQLITE_OK;
    if (action == SQLITE_READ && a1 != nullptr && t->denied_ == a1) return SQLITE_DENY;
    return SQLITE_OK;
  }
  std::string denied_;
};

class StoreTest : public StoreTestOver<DbTest> {};

}  // namespace qv::test
