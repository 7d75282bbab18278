#pragma once
// The SQLite wrapper: one connection (Db), move-only statements finalized in their destructor
// (Stmt), transactions that roll back unless committed (Txn), and typed column readers that
// refuse a wrong stored type instead of converting it silently.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace qv {

// The text of a read of one row that found none.
inline constexpr const char* kNoRows = "Query returned no rows";

class Db;

namespace detail {
struct StmtCache;
struct CachedStmt;
}  // namespace detail

// A statement handed out by Db::prepare. One taken from the connection's cache goes back to it,
// reset and unbound, when it ends; any other (or one whose connection has gone since) is
// finalized.
class Stmt {
 public:
  Stmt() = default;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  Stmt(Stmt&& o) noexcept
      : db_(o.db_), st_(std::exchange(o.st_, nullptr)), cache_(std::move(o.cache_)), slot_(std::exchange(o.slot_, nullptr)) {}
  Stmt& operator=(Stmt&& o) noexcept;
  ~Stmt();

  // Binds ?i (1-based). An absent optional binds NULL.
  Result<void> bind(int i, int64_t v);
  Result<void> bind(int i, int v) { return bind(i, static_cast<int64_t>(v)); }
  Result<void> bind(int i, bool v) { return bind(i, static_cast<int64_t>(v ? 1 : 0)); }
  Result<void> bind(int i, double v);
  Result<void> bind(int i, std::string_view v);
  Result<void> bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
  Result<void> bind(int i, const char* v) { return bind(i, std::string_view(v)); }
  Result<void> bind(int i, std::nullopt_t);
  Result<void> bind(int i, const std::optional<int64_t>& v) {
    return v ? bind(i, *v) : bind(i, std::nullopt);
  }

  template <class... A>
  Result<void> bind_all(const A&... args) {
    int i = 0;
    Result<void> r;
    ((r = r ? bind(++i, args) : r), ...);
    return r;
  }

  // One step: true when a row is ready, false when the statement is done.
  [[nodiscard]] Result<bool> step();
  // Steps until done; the rows changed by the statement.
  [[nodiscard]] Result<int> run();
  // Calls f(*this) for every row; f returns Result<void> and its first error stops the walk.
  template <class F>
  [[nodiscard]] Result<void> each(F&& f) {
    for (;;) {
      auto r = step();
      if (!r) return fail(r.error());
      if (!*r) return {};
      auto fr = f(*this);
      if (!fr) return fail(fr.error());
    }
  }

  // Reads every row with read(*this) -> Result<T> into a list; the first error stops it.
  template <class T, class F>
  [[nodiscard]] Result<std::vector<T>> collect(F&& read) {
    std::vector<T> out;
    auto walked = each([&](Stmt& row) -> Result<void> {
      auto v = read(row);
      if (!v) return fail(v.error());
      out.push_back(std::move(*v));
      return {};
    });
    if (!walked) return fail(walked.error());
    return out;
  }

  // Column readers for the current row (0-based). Integer readers take INTEGER only; real
  // readers take REAL or INTEGER (SUM and COALESCE yield integers); text readers take TEXT
  // only. NULL is refused except by the optional readers.
  [[nodiscard]] int type(int col) const { return sqlite3_column_type(st_, col); }
  [[nodiscard]] bool is_null(int col) const { return type(col) == SQLITE_NULL; }
  [[nodiscard]] Result<int64_t> col_int(int col) const;
  [[nodiscard]] Result<double> col_real(int col) const;
  [[nodiscard]] Result<std::string> col_text(int col) const;
  [[nodiscard]] Result<std::optional<int64_t>> col_opt_int(int col) const;
  [[nodiscard]] int column_count() const { return sqlite3_column_count(st_); }
  [[nodiscard]] sqlite3_stmt* raw() const { return st_; }

 private:
  friend class Db;
  Stmt(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
  Stmt(sqlite3* db, sqlite3_stmt* st, std::weak_ptr<detail::StmtCache> cache, detail::CachedStmt* slot)
      : db_(db), st_(st), cache_(std::move(cache)), slot_(slot) {}
  [[nodiscard]] Result<void> check_bind(int rc);
  [[nodiscard]] std::string type_error(int col, const char* wanted) const;
  // Gives a cached statement back (or finalizes it); leaves this empty.
  void release() noexcept;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  // The cache and the entry the statement came from; the entry lives as long as its cache.
  std::weak_ptr<detail::StmtCache> cache_;
  detail::CachedStmt* slot_ = nullptr;
};

// Reads the columns of one row in order, keeping the first error; the record code stays one
// line per field: `p.name = r.text(); ...; if (auto e = r.error()) return fail(*e);`.
class RowReader {
 public:
  explicit RowReader(const Stmt& st, int first_col = 0) : st_(st), col_(first_col) {}
  int64_t i64();
  double real();
  std::string text();
  bool flag() { return i64() != 0; }
  std::optional<int64_t> opt_i64();
  // Lenient forms for columns an older or edited file may hold as another type or NULL.
  std::string text_or(std::string_view fallback);
  double real_or(double fallback);
  int64_t i64_or(int64_t fallback);
  void skip(int n = 1) { col_ += n; }
  [[nodiscard]] const std::optional<std::string>& error() const { return error_; }

 private:
  template <class T>
  T keep(Result<T> r, T fallback);
  const Stmt& st_;
  int col_;
  std::optional<std::string> error_;
};

class Db {
 public:
  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  Db(Db&& o) noexcept : db_(std::exchange(o.db_, nullptr)), cache_(std::move(o.cache_)) {}
  Db& operator=(Db&& o) noexcept;
  ~Db();

  // Opens (creating when missing) a read-write connection in no-mutex mode with URI names.
  [[nodiscard]] static Result<Db> open(const std::string& path);
  // Opens an existing file read-only (for checking a file before it is trusted).
  [[nodiscard]] static Result<Db> open_read_only(const std::string& path);

  // Runs a batch of statements separated by ";".
  [[nodiscard]] Result<void> exec_batch(const std::string& sql);

  // The statement of `sql`, compiled once per connection and kept in a cache keyed by its text:
  // later calls get it back reset and unbound. While one is still in use (a walk over rows that
  // asks the same query again), the next call compiles a fresh one, so nested use is safe.
  [[nodiscard]] Result<Stmt> prepare(std::string_view sql);
  // Statements the cache holds (for tests and benchmarks).
  [[nodiscard]] std::size_t cached_statements() const;
  // Prepares and binds ?1..?n in order.
  template <class... A>
  [[nodiscard]] Result<Stmt> prepare(std::string_view sql, const A&... args) {
    auto st = prepare(sql);
    if (!st) return st;
    auto b = st->bind_all(args...);
    if (!b) return fail(b.error());
    return st;
  }
  // Runs one statement to completion; the rows it changed.
  template <class... A>
  [[nodiscard]] Result<int> execute(std::string_view sql, const A&... args) {
    auto st = prepare(sql, args...);
    if (!st) return fail(st.error());
    return st->run();
  }
  // Runs a query and stops on its first row, ready for the column readers; kNoRows when the
  // query yields none.
  template <class... A>
  [[nodiscard]] Result<Stmt> query_row(std::string_view sql, const A&... args) {
    auto st = prepare(sql, args...);
    if (!st) return st;
    auto r = st->step();
    if (!r) return fail(r.error());
    if (!*r) return fail(kNoRows);
    return st;
  }
  // The single integer or real of a one-row, one-column query.
  template <class... A>
  [[nodiscard]] Result<int64_t> query_int(std::string_view sql, const A&... args) {
    auto st = query_row(sql, args...);
    if (!st) return fail(st.error());
    return st->col_int(0);
  }
  template <class... A>
  [[nodiscard]] Result<double> query_real(std::string_view sql, const A&... args) {
    auto st = query_row(sql, args...);
    if (!st) return fail(st.error());
    return st->col_real(0);
  }

  [[nodiscard]] int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
  [[nodiscard]] bool in_transaction() const { return db_ != nullptr && sqlite3_get_autocommit(db_) == 0; }
  [[nodiscard]] bool is_open() const { return db_ != nullptr; }
  [[nodiscard]] sqlite3* raw() const { return db_; }
  void close();
  // Replaces the connection in place (restore keeps every reference to this Db working). The
  // statement cache belongs to its connection and moves with it; a statement of the old one
  // still in use is finalized when it ends, never given to the new connection.
  void swap_connection(Db& other) noexcept {
    std::swap(db_, other.db_);
    std::swap(cache_, other.cache_);
  }

 private:
  explicit Db(sqlite3* db);
  sqlite3* db_ = nullptr;
  std::shared_ptr<detail::StmtCache> cache_;
};

// What a save that found the disk full tells the user, wherever it was made.
inline constexpr const char* kDiskFullOnSave = "Could not save: the disk is full.";

// The display text of the connection's last failure: SQLite's message, but kDiskFullOnSave in
// place of the bare "database or disk is full".
[[nodiscard]] std::string db_error_text(sqlite3* db);
// Whether the connection's last failure was a full disk (its caller may word it for itself).
[[nodiscard]] bool failed_on_full_disk(const Db& db);
[[nodiscard]] inline std::string db_error_text(const Db& db) { return db_error_text(db.raw()); }

// BEGIN IMMEDIATE, or a SAVEPOINT when a transaction is already open; rolls back in its
// destructor unless committed, so an early return on failure leaves the database as it was.
class Txn {
 public:
  [[nodiscard]] static Result<Txn> begin(Db& db);
  Txn(const Txn&) = delete;
  Txn& operator=(const Txn&) = delete;
  Txn(Txn&& o) noexcept : db_(std::exchange(o.db_, nullptr)), nested_(o.nested_), name_(std::move(o.name_)) {}
  Txn& operator=(Txn&&) = delete;
  ~Txn();
  [[nodiscard]] Result<void> commit();

 private:
  Txn(Db* db, bool nested, std::string name) : db_(db), nested_(nested), name_(std::move(name)) {}
  void rollback() noexcept;
  Db* db_ = nullptr;
  bool nested_ = false;
  std::string name_;
};

}  // namespace qv
