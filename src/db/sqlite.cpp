/*
 * Wraps one SQLite connection and a per-connection cache of compiled statements keyed by their SQL
 * text. Db owns the handle and holds the cache by shared_ptr. A Stmt from the cache holds only a
 * weak_ptr and a pointer to its entry, and marks the entry busy while it lives. When it ends it
 * resets the statement and gives it back, or finalizes it once the cache is gone. Txn opens BEGIN
 * IMMEDIATE or a savepoint on the same connection, and column readers check the stored type before
 * converting.
 */
#include "db/sqlite.h"

#include <unordered_map>

namespace qv {
namespace {

// Milliseconds a statement waits on a lock held by another connection before failing as busy; both
// open functions set it.
constexpr int kBusyTimeoutMs = 5000;

const char* type_name(int t) {
  switch (t) {
    case SQLITE_INTEGER: return "INTEGER";
    case SQLITE_FLOAT: return "REAL";
    case SQLITE_TEXT: return "TEXT";
    case SQLITE_BLOB: return "BLOB";
    default: return "NULL";
  }
}

// Opens a raw handle; the caller wraps it. A failed open still allocates a handle, which
// carries the message and is closed here.
Result<sqlite3*> open_raw(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  if (rc != SQLITE_OK) {
    // When SQLite could not allocate a handle there is no connection to ask, so the message comes
    // from the result code alone.
    std::string text = raw ? db_error_text(raw) : std::string(sqlite3_errstr(rc));
    sqlite3_close(raw);
    return fail(text);
  }
  return raw;
}

}  // namespace

namespace detail {

// busy is true while a Stmt holds st, so prepare never hands the same compiled statement to two
// holders at once.
struct CachedStmt {
  sqlite3_stmt* st = nullptr;
  bool busy = false;
};

// The compiled statements of one connection by their SQL text. Entries are never removed
// while the cache lives, so a statement in use may point at its own.
struct StmtCache {
  // Texts are fixed in the source, so the cache stays small; the bound stops a caller that
  // builds texts from counts from holding every variant.
  static constexpr std::size_t kMaxEntries = 512;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, CachedStmt, Hash, std::equal_to<>> entries;

  StmtCache() = default;
  StmtCache(const StmtCache&) = delete;
  StmtCache& operator=(const StmtCache&) = delete;
  // Statements still in use are finalized by their holders.
  ~StmtCache() {
    // A busy entry is skipped here: its Stmt finds the cache expired on release and finalizes the
    // statement itself.
    for (auto& [sql, entry] : entries)
      if (!entry.busy) sqlite3_finalize(entry.st);
  }
};

}  // namespace detail

// ---- Stmt -----------------------------------------------------------------

Stmt& Stmt::operator=(Stmt&& o) noexcept {
  if (this != &o) {
    release();
    db_ = o.db_;
    st_ = std::exchange(o.st_, nullptr);
    cache_ = std::move(o.cache_);
    slot_ = std::exchange(o.slot_, nullptr);
  }
  return *this;
}

Stmt::~Stmt() { release(); }

void Stmt::release() noexcept {
  if (st_ == nullptr) return;
  if (slot_ != nullptr) {
    // lock succeeds only while some Db still holds the cache; after Db::close it fails and the
    // statement is finalized below.
    if (auto cache = cache_.lock()) {
      // Resetting and clearing the bindings makes the next prepare of the same text start fresh,
      // with every parameter NULL.
      sqlite3_reset(st_);
      sqlite3_clear_bindings(st_);
      slot_->busy = false;
      st_ = nullptr;
      slot_ = nullptr;
      cache_.reset();
      return;
    }
  }
  sqlite3_finalize(st_);
  st_ = nullptr;
  slot_ = nullptr;
  cache_.reset();
}

Result<void> Stmt::check_bind(int rc) {
  if (rc == SQLITE_OK) return {};
  return fail(db_error_text(db_));
}

Result<void> Stmt::bind(int i, int64_t v) { return check_bind(sqlite3_bind_int64(st_, i, v)); }
Result<void> Stmt::bind(int i, double v) { return check_bind(sqlite3_bind_double(st_, i, v)); }
Result<void> Stmt::bind(int i, std::string_view v) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after the call.
  return check_bind(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
}
Result<void> Stmt::bind(int i, std::nullopt_t) { return check_bind(sqlite3_bind_null(st_, i)); }

Result<bool> Stmt::step() {
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(db_error_text(db_));
}

Result<int> Stmt::run() {
  for (;;) {
    auto r = step();
    if (!r) return fail(r.error());
    if (!*r) return sqlite3_changes(db_);
  }
}

// Example: a NULL in column 2 named qty, read as an integer, gives Invalid column type NULL at
// index 2, name "qty" (expected INTEGER).
std::string Stmt::type_error(int col, const char* wanted) const {
  const char* name = sqlite3_column_name(st_, col);
  return std::string("Invalid column type ") + type_name(type(col)) + " at index " + std::to_string(col) +
         ", name \"" + (name ? name : "?") + "\" (expected " + wanted + ")";
}

Result<int64_t> Stmt::col_int(int col) const {
  if (type(col) != SQLITE_INTEGER) return fail(type_error(col, "INTEGER"));
  return sqlite3_column_int64(st_, col);
}

Result<double> Stmt::col_real(int col) const {
  int t = type(col);
  if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) return fail(type_error(col, "REAL"));
  return sqlite3_column_double(st_, col);
}

Result<std::string> Stmt::col_text(int col) const {
  if (type(col) != SQLITE_TEXT) return fail(type_error(col, "TEXT"));
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col)));
}

Result<std::optional<int64_t>> Stmt::col_opt_int(int col) const {
  if (type(col) == SQLITE_NULL) return std::optional<int64_t>{};
  auto v = col_int(col);
  if (!v) return fail(v.error());
  return std::optional<int64_t>{*v};
}

// ---- RowReader ------------------------------------------------------------

template <class T>
T RowReader::keep(Result<T> r, T fallback) {
  // The column advances even on failure, so the reads after a bad field still land on their own
  // columns; only the first error is kept.
  ++col_;
  if (r) return std::move(*r);
  if (!error_) error_ = r.error();
  return fallback;
}

int64_t RowReader::i64() { return keep(st_.col_int(col_), int64_t{0}); }
double RowReader::real() { return keep(st_.col_real(col_), 0.0); }
std::string RowReader::text() { return keep(st_.col_text(col_), std::string()); }
std::optional<int64_t> RowReader::opt_i64() { return keep(st_.col_opt_int(col_), std::optional<int64_t>{}); }

std::string RowReader::text_or(std::string_view fallback) {
  // These lenient forms record no error: a wrong type or NULL yields the fallback and the row
  // reads on.
  auto r = st_.col_text(col_++);
  return r ? std::move(*r) : std::string(fallback);
}
double RowReader::real_or(double fallback) {
  auto r = st_.col_real(col_++);
  return r ? *r : fallback;
}
int64_t RowReader::i64_or(int64_t fallback) {
  auto r = st_.col_int(col_++);
  return r ? *r : fallback;
}

// ---- Db -------------------------------------------------------------------

std::string db_error_text(sqlite3* db) {
  if (db == nullptr) return "database is not open";
  // The mask drops the extended-code bits, so every SQLITE_FULL variant maps to the same text.
  if ((sqlite3_errcode(db) & 0xFF) == SQLITE_FULL) return kDiskFullOnSave;
  return sqlite3_errmsg(db);
}

bool failed_on_full_disk(const Db& db) { return db.raw() != nullptr && (sqlite3_errcode(db.raw()) & 0xFF) == SQLITE_FULL; }

Db::Db(sqlite3* db) : db_(db), cache_(std::make_shared<detail::StmtCache>()) {}

Db& Db::operator=(Db&& o) noexcept {
  if (this != &o) {
    close();
    db_ = std::exchange(o.db_, nullptr);
    cache_ = std::move(o.cache_);
  }
  return *this;
}

Db::~Db() { close(); }

void Db::close() {
  // The idle cached statements go first; close_v2 waits for any still in use.
  cache_.reset();
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

Result<Db> Db::open(const std::string& path) {
  // NOMUTEX drops SQLite's per-connection locking, so one Db must not be used from two threads at
  // once.
  auto raw = open_raw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!raw) return fail(raw.error());
  // A short outside reader (a backup tool, the sqlite3 shell) makes a save wait, not fail.
  sqlite3_busy_timeout(*raw, kBusyTimeoutMs);
  return Db(*raw);
}

Result<Db> Db::open_read_only(const std::string& path) {
  auto raw = open_raw(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!raw) return fail(raw.error());
  sqlite3_busy_timeout(*raw, kBusyTimeoutMs);
  return Db(*raw);
}

Result<void> Db::exec_batch(const std::string& sql) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg);
  if (rc == SQLITE_OK) return {};
  std::string text = (rc & 0xFF) == SQLITE_FULL ? kDiskFullOnSave : msg ? msg : db_error_text(db_);
  sqlite3_free(msg);
  return fail(text);
}

Result<Stmt> Db::prepare(std::string_view sql) {
  if (db_ == nullptr) return fail(db_error_text(db_));
  detail::CachedStmt* slot = nullptr;
  if (cache_) {
    auto it = cache_->entries.find(sql);
    if (it != cache_->entries.end()) {
      // A busy entry falls through with slot still null, so the nested caller gets a fresh
      // uncached statement that is finalized on release.
      if (!it->second.busy) {
        it->second.busy = true;
        return Stmt(db_, it->second.st, cache_, &it->second);
      }
    } else if (cache_->entries.size() < detail::StmtCache::kMaxEntries) {
      // The entry is made before compiling. unordered_map keeps element addresses through
      // rehashing, so slot stays valid for the Stmt.
      slot = &cache_->entries.emplace(std::string(sql), detail::CachedStmt{}).first->second;
    }
  }
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr);
  if (rc != SQLITE_OK || st == nullptr) {
    sqlite3_finalize(st);
    // A text that compiles to nothing (blank, a comment) or fails is never kept.
    std::string text = rc != SQLITE_OK ? db_error_text(db_) : std::string("empty statement");
    // The placeholder is removed so a later call compiles again instead of finding an entry with
    // no statement.
    if (slot != nullptr) cache_->entries.erase(cache_->entries.find(sql));
    if (rc != SQLITE_OK) return fail(text);
    return Stmt(db_, nullptr);
  }
  if (slot == nullptr) return Stmt(db_, st);
  slot->st = st;
  slot->busy = true;
  return Stmt(db_, st, cache_, slot);
}

std::size_t Db::cached_statements() const { return cache_ ? cache_->entries.size() : 0; }

// ---- Txn ------------------------------------------------------------------

Result<Txn> Txn::begin(Db& db) {
  if (db.in_transaction()) {
    // Savepoints nest LIFO, so one name serves every level: ROLLBACK TO finds the newest.
    std::string name = "qv_nested";
    auto r = db.exec_batch("SAVEPOINT " + name);
    if (!r) return fail(r.error());
    return Txn(&db, true, std::move(name));
  }
  // Compiled once through the cache: a save's own statements are its only cost.
  auto r = db.execute("BEGIN IMMEDIATE");
  if (!r) return fail(r.error());
  return Txn(&db, false, {});
}

Result<void> Txn::commit() {
  if (db_ == nullptr) return fail("transaction already finished");
  // After a failed COMMIT or RELEASE the transaction is rolled back here, so the caller never
  // holds one left half-finished.
  auto r = db_->execute(nested_ ? "RELEASE " + name_ : std::string("COMMIT"));
  if (!r) {
    rollback();
    return fail(r.error());
  }
  db_ = nullptr;
  return {};
}

void Txn::rollback() noexcept {
  if (db_ == nullptr) return;
  // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE follows to pop it.
  // Errors are dropped because this runs from the destructor. The outer ROLLBACK is skipped once
  // the connection is back in autocommit, where there is nothing to undo.
  if (nested_) {
    (void)db_->exec_batch("ROLLBACK TO " + name_ + "; RELEASE " + name_);
  } else if (db_->in_transaction()) {
    (void)db_->exec_batch("ROLLBACK");
  }
  // Clearing db_ makes commit and any later rollback see the transaction as finished.
  db_ = nullptr;
}

Txn::~Txn() { rollback(); }

}  // namespace qv
