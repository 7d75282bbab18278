#include "db/backup.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "db/database.h"
#include "db/number_checks.h"
#include "db/report_reader.h"
#include "db/schema.h"
#include "db/search_index_build.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/documents.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Every connection a restore put in a Db's place (restore_reopenings).
std::atomic<std::uint64_t> g_reopenings = 0;

// A restore's every change of the connection a Db holds goes through here, so that it is counted.
void replace_connection(Db& db, Db& other) {
  db.swap_connection(other);
  ++g_reopenings;
}

constexpr const char* kNotABackup = "Not a Quorvanest backup.";
constexpr const char* kNotABackupBecause = "Not a Quorvanest backup: ";
// A full disk, after the name of what could not be written ("Backup failed: the disk is full.").
constexpr const char* kDiskFull = "the disk is full.";
constexpr const char* kLiveFile = "This file is the database in use, not a backup.";

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using RawConnection = std::unique_ptr<sqlite3, SqliteCloser>;

// A read-only URI that also marks the file immutable: SQLite then reads the main file alone,
// with no locks and no "-wal"/"-shm" files created beside it, which is exactly what a copy of
// the file will hold.
std::string immutable_uri(const fs::path& p) {
  std::string out = "file:";
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  std::string path = (ec ? p : abs).generic_string();
  if (!path.starts_with('/')) path.insert(0, 1, '/');  // "C:/x" becomes "file:/C:/x"
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == ':';
    if (plain) out += static_cast<char>(c);
    else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "?immutable=1";
}

// The first column of the first row of a query, as text; the reason when there is none.
Result<void> first_text(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return fail(db_error_text(db));
  }
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> st(raw, &sqlite3_finalize);
  int rc = sqlite3_step(raw);
  if (rc == SQLITE_DONE) return fail(kNoRows);
  if (rc != SQLITE_ROW) return fail(db_error_text(db));
  const unsigned char* text = sqlite3_column_text(raw, 0);
  out = text ? reinterpret_cast<const char*>(text) : "";
  return {};
}

// Whether a file holds a sound database of this program: SQLite's check (the quick one unless
// told otherwise) passes and a business table exists. The error is the reason, for the caller
// to word.
Result<void> check_book_file(const fs::path& p, const char* check = "PRAGMA quick_check") {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(immutable_uri(p).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  RawConnection db(raw);
  if (rc != SQLITE_OK) return fail(raw ? db_error_text(raw) : std::string(sqlite3_errstr(rc)));
  std::string verdict;
  QV_CHECK(first_text(raw, check, verdict));
  if (verdict != "ok") return fail(verdict);
  std::string tables;
  QV_CHECK(first_text(raw, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'business'", tables));
  if (tables != "1") return fail("no business table");
  return {};
}

// Removes a temporary database with whatever companions SQLite left beside it.
void remove_with_companions(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
  for (const char* tail : {"-wal", "-shm", "-journal"}) fs::remove(p.string() + tail, ec);
}

constexpr const char* kExists = "output file already exists";

// Copies a connection's database page by page (SQLite's backup interface, with what a "-wal"
// holds committed) into a new file left in the rollback-journal mode; SQLite's result code.
// Nothing of the schema is read.
int page_copy(sqlite3* from, const fs::path& target) {
  auto dest = Db::open(target.string());
  if (!dest) return SQLITE_CANTOPEN;
  if (!dest->exec_batch("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;")) return sqlite3_errcode(dest->raw());
  sqlite3_backup* copy = sqlite3_backup_init(dest->raw(), "main", from, "main");
  if (copy == nullptr) return sqlite3_errcode(dest->raw());
  const int stepped = sqlite3_backup_step(copy, -1);
  const int finished = sqlite3_backup_finish(copy);
  if (stepped != SQLITE_DONE) return stepped;
  if (finished != SQLITE_OK) return finished;
  // A copy of a WAL book carries the WAL mark in its header; a lone file reads best without.
  if (!dest->exec_batch("PRAGMA journal_mode = DELETE;")) return sqlite3_errcode(dest->raw());
  return SQLITE_OK;
}

// VACUUM INTO a temporary name beside the target (the path bound, never quoted into the
// statement), read the copy back, flush it, and only then give it the target's name, which
// must still be free, and flush the folder: a kill at any moment leaves either no file under
// the target's name or a complete, checked one. The error is the bare reason.
Result<void> write_checked_copy(Db& db, const fs::path& target) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return fail(kExists);
  fs::path tmp = temp_path_beside(target);
  if (auto written = db.execute("VACUUM INTO ?1", tmp.string()); !written) {
    remove_with_companions(tmp);
    return fail(failed_on_full_disk(db) ? std::string(kDiskFull) : written.error());
  }
  auto checked = check_book_file(tmp);
  if (!checked) {
    remove_with_companions(tmp);
    return fail("the written copy does not read back: " + checked.error());
  }
  if (auto synced = sync_path(tmp)) {
    remove_with_companions(tmp);
    return fail(synced.message());
  }
  if (auto moved = rename_no_replace(tmp, target)) {
    remove_with_companions(tmp);
    return fail(moved == std::errc::file_exists ? std::string(kExists) : moved.message());
  }
  (void)sync_path(target.parent_path());
  return {};
}

// The SQLite header of a chosen file, read before anything is copied: the magic text, a
// page size SQLite can write, and a file size that is whole pages and, when the header's
// page count is current, exactly that many. A 2 GB file of zeros or a header glued to
// gigabytes of something else is refused after reading 100 bytes.
Result<void> check_header(const fs::path& chosen) {
  std::error_code ec;
  if (fs::is_directory(chosen, ec))
    return fail("Restore copy failed: " + std::make_error_code(std::errc::is_a_directory).message());
  const auto size = fs::file_size(chosen, ec);
  if (ec) return fail("Restore copy failed: " + ec.message());
  std::ifstream in(chosen, std::ios::binary);
  std::array<unsigned char, 100> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return fail(kNotABackup);
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  if (std::memcmp(h.data(), kMagic, sizeof kMagic) != 0) return fail(kNotABackup);
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           std::uint32_t{h[at + 3]};
  };
  std::uint32_t page = (std::uint32_t{h[16]} << 8) | h[17];
  if (page == 1) page = 65536;
  if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return fail(kNotABackup);
  if (size < page || size % page != 0) return fail(kNotABackup);
  const std::uint32_t pages = be32(28);
  const bool count_current = pages != 0 && be32(24) == be32(92);
  if (count_current && std::uint64_t{pages} * page != size) return fail(kNotABackup);
  return {};
}

bool means_not_a_database(int code) {
  switch (code & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return false;
    default: return true;
  }
}

// Copies the chosen file into `target` page by page from a read-only connection, so that what
// its "-wal" holds committed comes along and the result is one file; the chosen file's schema
// is not even read.
Result<void> copy_through_sqlite(const fs::path& chosen, const fs::path& target) {
  auto source = Db::open_read_only(chosen.string());
  if (!source) return fail(kNotABackup);
  const int code = page_copy(source->raw(), target);
  if (code == SQLITE_OK) return {};
  if ((code & 0xFF) == SQLITE_FULL) return fail(std::string("Restore copy failed: ") + kDiskFull);
  if (means_not_a_database(code)) return fail(kNotABackup);
  return fail(std::string("Restore copy failed: ") + sqlite3_errstr(code));
}

using SchemaRows = std::set<std::string>;

// The triggers and views of one schema of a connection ("main" or "src"), as "type|name|sql".
Result<SchemaRows> triggers_and_views(Db& db, std::string_view schema) {
  QV_TRY(st, db.prepare(std::string("SELECT type || '|' || name || '|' || COALESCE(sql, '') FROM ") +
                        std::string(schema) + ".sqlite_master WHERE type IN ('trigger', 'view')"));
  SchemaRows out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(line, row.col_text(0));
    out.insert(std::move(line));
    return {};
  }));
  return out;
}

// The private copy is judged whole, beside the build that reads it: SQLite's full check
// (which, unlike the quick one, compares every index with its table) and a business table.
Result<void> check_private_copy(const fs::path& copy) { return check_book_file(copy, "PRAGMA integrity_check(1)"); }

// A book of a newer layout holds what this build does not know: rebuilding it would keep only
// the columns this build knows and drop the rest without a word, so it is refused. A copy
// whose version cannot be read is left to the checks that follow.
Result<void> check_layout_version(const fs::path& copy) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(immutable_uri(copy).c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  RawConnection db(raw);
  if (rc != SQLITE_OK) return {};
  std::string text;
  if (!first_text(raw, "PRAGMA user_version", text)) return {};
  const int64_t version = std::strtoll(text.c_str(), nullptr, 10);
  if (version > kSchemaVersion)
    return fail("This backup has layout version " + std::to_string(version) + " from a newer Quorvanest; this one "
                "reads up to version " + std::to_string(kSchemaVersion) + ".");
  if (version < 0) return fail("This backup has an unknown layout version " + std::to_string(version) + ".");
  return {};
}

// What a column holds, by the program's own schema, and so which rule its values meet.
enum class Role { Amount, Quantity, Whole, Text, Id, Reference, Counter };

static_assert(kLargestNumber == 1e12, "the vetting below writes the stores' bound as 1e12");
// Ids far beyond any book, yet far below SQLite's largest rowid: a row there would leave
// no id for the next save.
constexpr int64_t kLargestId = 999'999'999'999;
constexpr int64_t kLargestCounter = 999'999'999;

constexpr std::string_view kQuantityColumns[] = {"quantity", "qty", "book_qty", "counted_qty", "stock_qty",
                                                  "reorder_level"};

Role role_of(std::string_view column, std::string_view type) {
  if (column == "id") return Role::Id;
  if (type == "REAL") {
    for (auto q : kQuantityColumns)
      if (column == q) return Role::Quantity;
    return Role::Amount;
  }
  if (type == "INTEGER") {
    if (column.starts_with("next_") && column.ends_with("_no")) return Role::Counter;
    if (column.ends_with("_id")) return Role::Reference;
    return Role::Whole;
  }
  return Role::Text;
}

// The SQL condition under which a stored value breaks its column's rule, once the row is in
// the fresh book (its column affinity applied). Comparisons only, no function per value: a
// text or blob compares above every number, a blob above every text, and a value equals its
// integer cast only when it is an integer. Column names come from the program's own schema,
// never from the chosen file.
std::string broken_when(const std::string& c, Role role, bool nullable) {
  const std::string q = "\"" + c + "\"";
  auto outside = [&](const std::string& low, const std::string& high) {
    return "NOT (" + q + " BETWEEN " + low + " AND " + high + ")";
  };
  auto integer_outside = [&](int64_t low, int64_t high) {
    return outside(std::to_string(low), std::to_string(high)) + " OR " + q + " <> CAST(" + q + " AS INTEGER)";
  };
  std::string bad;
  switch (role) {
    case Role::Amount:
    case Role::Quantity: bad = outside("-1e12", "1e12"); break;
    case Role::Whole: bad = q + " <> CAST(" + q + " AS INTEGER)"; break;
    case Role::Text: bad = q + " >= x''"; break;
    case Role::Id: bad = integer_outside(1, kLargestId); break;
    case Role::Reference: bad = integer_outside(0, kLargestId); break;
    case Role::Counter: bad = integer_outside(1, kLargestCounter); break;
  }
  // NULL passes every comparison unflagged, so only a column that must hold a value says so.
  return nullable ? "(" + bad + ")" : "(" + q + " IS NULL OR " + bad + ")";
}

// How a row is named to the user: by its document's number where it has one.
struct RowName {
  std::string_view table;
  std::string_view label;  // an SQL expression over the row
};
constexpr RowName kRowNames[] = {
    {"business", "'the business profile'"},
    {"customers", "'customer ' || name"},
    {"suppliers", "'supplier ' || name"},
    {"products", "'product ' || name"},
    {"categories", "'category ' || name"},
    {"invoices", "'invoice ' || invoice_no"},
    {"invoice_items", "(SELECT 'invoice ' || invoice_no FROM main.invoices WHERE id = invoice_id)"},
    {"purchase_bills", "'purchase bill ' || bill_no"},
    {"purchase_items", "(SELECT 'purchase bill ' || bill_no FROM main.purchase_bills WHERE id = purchase_id)"},
    {"purchase_orders", "'purchase order ' || po_no"},
    {"po_items", "(SELECT 'purchase order ' || po_no FROM main.purchase_orders WHERE id = po_id)"},
    {"credit_debit_notes", "'note ' || note_no"},
    {"note_items", "(SELECT 'note ' || note_no FROM main.credit_debit_notes WHERE id = note_id)"},
    {"quotations", "'quotation ' || quote_no"},
    {"quotation_items", "(SELECT 'quotation ' || quote_no FROM main.quotations WHERE id = quote_id)"},
    {"delivery_challans", "'delivery challan ' || challan_no"},
    {"challan_items", "(SELECT 'delivery challan ' || challan_no FROM main.delivery_challans WHERE id = challan_id)"},
    {"recurring_invoices", "'recurring invoice ' || title"},
    {"recurring_items", "(SELECT 'recurring invoice ' || title FROM main.recurring_invoices WHERE id = recurring_id)"},
    {"payments", "'the payment of ' || entry_date || ' (' || party_name || ')'"},
    {"payment_allocations", "'the allocation to ' || doc_no"},
    {"expenses", "'the expense of ' || expense_date || ' (' || description || ')'"},
    {"warehouses", "'godown ' || name"},
};

std::string row_name_sql(std::string_view table) {
  for (const RowName& n : kRowNames)
    if (n.table == table) return "COALESCE(" + std::string(n.label) + ", '')";
  return "''";
}

struct CounterWord {
  std::string_view column;
  std::string_view word;
};
constexpr CounterWord kCounterWords[] = {
    {"next_invoice_no", "invoice"},       {"next_purchase_no", "purchase bill"}, {"next_po_no", "purchase order"},
    {"next_cn_no", "credit note"},        {"next_dn_no", "debit note"},          {"next_quote_no", "quotation"},
    {"next_dc_no", "delivery challan"},
};

std::string counter_word(std::string_view column) {
  for (const CounterWord& w : kCounterWords)
    if (w.column == column) return std::string(w.word);
  return std::string(column);
}

struct Column {
  std::string name;
  Role role;
  bool nullable;
};

// Why a stored value cannot stay, in the user's words.
std::string value_reason(std::string_view table, std::string label, const Column& c, Stmt& row) {
  if (label.empty()) label = "a row of " + std::string(table);
  const std::string prefix = std::string(kNotABackupBecause) + label;
  const int type = row.type(2);
  const double number = sqlite3_column_double(row.raw(), 2);
  const std::string value = type == SQLITE_NULL ? "nothing" : reinterpret_cast<const char*>(sqlite3_column_text(row.raw(), 2));
  switch (c.role) {
    case Role::Amount:
    case Role::Quantity: {
      const char* what = c.role == Role::Amount ? "an amount" : "a quantity";
      if ((type == SQLITE_FLOAT || type == SQLITE_INTEGER) && std::isfinite(number))
        return prefix + " holds " + what + " beyond 1,000,000,000,000.";
      return prefix + " holds " + what + " that is not a number.";
    }
    case Role::Counter:
      return prefix + " holds the next " + counter_word(c.name) + " number " + value +
             ", which is not within 1 to 999,999,999.";
    case Role::Id:
    case Role::Reference:
      return prefix + " holds the id " + value + " (" + c.name + "), which is not within 1 to 999,999,999,999.";
    case Role::Whole: return prefix + " holds " + value + " as its " + c.name + ", which is not a whole number.";
    case Role::Text: return prefix + " holds a " + c.name + " that is not text.";
  }
  return prefix + ".";
}

// The stores' rules over every copied row of one table: the first row that breaks one gives
// the reason (empty when all hold). One pass over the table for all its columns.
Result<std::string> vet_table(Db& fresh, const std::string& table, const std::vector<Column>& columns) {
  if (columns.empty()) return std::string();
  std::string which = "CASE", value = "CASE", any;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string bad = broken_when(columns[i].name, columns[i].role, columns[i].nullable);
    which += " WHEN " + bad + " THEN " + std::to_string(i);
    value += " WHEN " + bad + " THEN \"" + columns[i].name + "\"";
    any += (i == 0 ? "" : " OR ") + bad;
  }
  QV_TRY(st, fresh.prepare("SELECT " + row_name_sql(table) + ", " + which + " END, " + value + " END FROM main.\"" +
                           table + "\" WHERE " + any + " LIMIT 1"));
  QV_TRY(found, st.step());
  if (!found) return std::string();
  QV_TRY(label, st.col_text(0));
  QV_TRY(index, st.col_int(1));
  return value_reason(table, label, columns.at(static_cast<std::size_t>(index)), st);
}

// A failure of the build: the chosen file refused when SQLite judged its content (a row that
// breaks the program's constraints, a damaged page), the work's own failure otherwise.
std::string build_failure(Db& fresh, const std::string& error) {
  const int code = sqlite3_errcode(fresh.raw());
  if ((code & 0xFF) == SQLITE_FULL) return std::string("Restore copy failed: ") + kDiskFull;
  if (means_not_a_database(code)) return kNotABackup;
  return "Restore copy failed: " + error;
}

// Copies the known columns of every table of the fresh book from the attached private copy
// ("src"), vets them and builds the program's indexes from the rows; the text is the refusal
// (empty when the rows were taken). Runs inside the caller's transaction.
Result<std::string> fill_fresh_book(Db& fresh) {
  QV_TRY(ours, triggers_and_views(fresh, "main"));
  QV_TRY(theirs, triggers_and_views(fresh, "src"));
  for (const auto& o : theirs)
    if (!ours.contains(o)) return std::string(kNotABackup);

  // The program's indexes, search index and triggers go for the copy and are rebuilt from the
  // rows by the schema procedure below; the seed rows give way to the copied ones.
  QV_TRY(drops, fresh.prepare("SELECT type, name FROM main.sqlite_master WHERE (type = 'index' AND sql IS NOT NULL) "
                              "OR type = 'trigger' OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%')"));
  std::vector<std::string> drop_sql;
  QV_CHECK(drops.each([&](Stmt& row) -> Result<void> {
    QV_TRY(type, row.col_text(0));
    QV_TRY(name, row.col_text(1));
    drop_sql.push_back("DROP " + type + " IF EXISTS main.\"" + name + "\"");
    return {};
  }));
  for (const auto& sql : drop_sql) QV_CHECK(fresh.exec_batch(sql));
  QV_CHECK(fresh.exec_batch("DELETE FROM main.business; DELETE FROM main.warehouses; DELETE FROM main.sqlite_sequence;"));

  QV_TRY(tables, fresh.prepare("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                               "ESCAPE '\\' ORDER BY rowid"));
  QV_TRY(names, tables.collect<std::string>([](Stmt& row) { return row.col_text(0); }));
  for (const std::string& table : names) {
    QV_TRY(kind, fresh.prepare("SELECT type, COALESCE(sql, '') FROM src.sqlite_master WHERE name = ?1", table));
    QV_TRY(present, kind.step());
    if (!present) {
      // A table an earlier release did not have stays empty; the profile is not optional.
      if (table == "business") return std::string(kNotABackup);
      continue;
    }
    QV_TRY(type, kind.col_text(0));
    QV_TRY(sql, kind.col_text(1));
    if (type != "table" || sql.starts_with("CREATE VIRTUAL")) return std::string(kNotABackup);

    QV_TRY(src_cols, fresh.prepare("SELECT name FROM pragma_table_info(?1, 'src')", table));
    std::set<std::string> available;
    std::vector<std::string> src_order;
    QV_CHECK(src_cols.each([&](Stmt& row) -> Result<void> {
      QV_TRY(name, row.col_text(0));
      src_order.push_back(name);
      available.insert(std::move(name));
      return {};
    }));
    QV_TRY(our_cols, fresh.prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?1, 'main')", table));
    std::vector<Column> copied;
    bool missing = false;
    std::size_t our_count = 0;
    QV_CHECK(our_cols.each([&](Stmt& row) -> Result<void> {
      ++our_count;
      QV_TRY(name, row.col_text(0));
      QV_TRY(declared, row.col_text(1));
      QV_TRY(not_null, row.col_int(2));
      if (available.contains(name)) copied.push_back({name, role_of(name, declared), not_null == 0});
      else if (!is_later_column(table, name)) missing = true;
      return {};
    }));
    // Only a column a later layout added may be missing: it takes its default.
    if (missing) return std::string(kNotABackup);
    if (copied.empty()) continue;
    std::string list;
    bool same_order = copied.size() == src_order.size() && copied.size() == our_count;
    for (std::size_t i = 0; i < copied.size(); ++i) {
      list += (i == 0 ? "\"" : ", \"") + copied[i].name + "\"";
      same_order = same_order && copied[i].name == src_order[i];
    }
    // A table laid out as ours is copied as "SELECT *", which lets SQLite move its records
    // whole when the definitions agree (the values are vetted below all the same).
    if (same_order) list = "*";
    QV_CHECK(fresh.exec_batch("INSERT INTO main.\"" + table + "\"" + (same_order ? "" : " (" + list + ")") + " SELECT " +
                              list + " FROM src.\"" + table + "\""));
    QV_TRY(reason, vet_table(fresh, table, copied));
    if (!reason.empty()) return reason;
  }
  QV_TRY(fk, fresh.prepare("PRAGMA main.foreign_key_check"));
  QV_TRY(broken, fk.step());
  if (broken) return std::string(kNotABackup);
  // Every upgrade step again, from the first: each creates only what is missing, so the
  // indexes, the search index and the default godown are built from the copied rows, with
  // the rules the schema procedure applies to a book of an earlier release.
  QV_CHECK(fresh.exec_batch("PRAGMA main.user_version = 0"));
  QV_CHECK(init_schema(fresh));
  return std::string();
}

// Builds, in a new file at `fresh_path`, a book made by the program's own schema procedure
// holding the rows of the private copy: nothing of the copy's schema (index, trigger, view,
// constraint, default, sequence) reaches it. The error is the user's text.
Result<void> build_fresh_book(const fs::path& copy, const fs::path& fresh_path) {
  auto opened = Db::open(fresh_path.string());
  if (!opened) return fail("Restore copy failed: " + opened.error());
  Db& fresh = *opened;
  // The file is a temporary one until it is installed, then flushed whole: no journal on disk
  // and no flush per transaction are needed to keep it.
  auto ready = fresh.exec_batch(
      "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; PRAGMA temp_store = MEMORY; "
      "PRAGMA locking_mode = EXCLUSIVE; PRAGMA threads = 4; "
      "PRAGMA trusted_schema = OFF; PRAGMA foreign_keys = OFF;");
  if (ready) ready = init_schema(fresh);
  if (ready) {
    auto attached = fresh.execute("ATTACH DATABASE ?1 AS src", immutable_uri(copy));
    if (!attached) ready = fail(attached.error());
  }
  if (!ready) return fail(build_failure(fresh, ready.error()));
  Result<std::string> filled = std::string();
  {
    auto txn = Txn::begin(fresh);
    if (!txn) return fail(build_failure(fresh, txn.error()));
    filled = fill_fresh_book(fresh);
    if (filled && filled->empty()) {
      auto committed = txn->commit();
      if (!committed) filled = fail(committed.error());
    }
    if (!filled) filled = build_failure(fresh, filled.error());
  }
  (void)fresh.exec_batch("DETACH DATABASE src");
  if (!filled->empty()) return fail(*filled);
  return {};
}

// A free name for the safety copy of the current book in the backups folder, its own so that it
// never collides with a backup the user made in the same second.
Result<fs::path> safety_copy_name() {
  QV_TRY(folder, backup_folder());
  QV_CHECK(create_folders(folder));
  const std::string stamp = format_date_time(now_local(), "%Y%m%d_%H%M%S");
  for (int k = 1;; ++k) {
    fs::path target = folder / ("quorvanest_before_restore_" + stamp + (k > 1 ? "_" + std::to_string(k) : "") + ".db");
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(target, ec))) return target;
  }
}

// Gives the closed book file a second name in the backups folder: a hard link where the file
// system allows (nothing is copied, and the install's rename leaves the old file under that
// name alone), else a flushed copy under a temporary name renamed in. Either way the name
// holds the whole book from the moment it appears. The error is the bare reason.
Result<void> keep_file_as(const fs::path& live, const fs::path& target) {
  std::error_code ec;
  fs::create_hard_link(live, target, ec);
  if (!ec) {
    (void)sync_path(target.parent_path());
    return {};
  }
  if (ec == std::errc::file_exists) return fail(kExists);
  QV_TRY(tmp, copy_to_temp_beside(live, target));
  if (auto moved = rename_no_replace(tmp, target)) {
    remove_with_companions(tmp);
    return fail(moved == std::errc::file_exists ? std::string(kExists) : moved.message());
  }
  (void)sync_path(target.parent_path());
  return {};
}

// Whether the live book now lies whole in its main file, left in the rollback-journal mode, so
// that the file alone is the book: what its "-wal" held is written back, and the header no
// longer asks a reader of the file for a log beside it.
bool fold_into_main_file(Db& db) {
  auto mode = db.query_row("PRAGMA journal_mode = DELETE");
  if (!mode) return false;
  auto text = mode->col_text(0);
  return text && *text == "delete";
}

// The current book, kept in the backups folder before a restore replaces it, with the live
// connection closed on success. A book alone in its main file is kept by giving that file a
// second name; one that cannot be (another reader holds it, the file is a link) is copied
// through SQLite while still open. On failure the live connection is open on the book as it was.
Result<fs::path> keep_previous_book(Db& db, const fs::path& live) {
  QV_TRY(target, safety_copy_name());
  std::error_code ec;
  const bool plain_file = !fs::is_symlink(live, ec) && !ec;
  if (!plain_file || !fold_into_main_file(db)) {
    QV_CHECK(write_checked_copy(db, target));
    Db previous;
    replace_connection(db, previous);
    return target;
  }
  {
    Db previous;
    replace_connection(db, previous);
  }
  auto kept = keep_file_as(live, target);
  if (kept) return target;
  // The file is the live book as it was: reopened, it takes the log mode back.
  auto reopened = Db::open(live.string());
  if (reopened && prepare_connection(*reopened, SearchIndexFill::Later)) replace_connection(db, *reopened);
  return fail(kept.error());
}

void remove_companions(const fs::path& live) {
  std::error_code ec;
  fs::remove(live.string() + "-wal", ec);
  fs::remove(live.string() + "-shm", ec);
}

// Moves a prepared copy over the closed database file and opens it with the pragmas and the
// schema procedure. `replaced` tells whether the file at `live` was changed.
Result<void> install_book(Db& db, const fs::path& copy, const fs::path& live, bool& replaced) {
  remove_companions(live);
  auto moved = replace_file(copy, live);
  if (!moved) return fail("Restore copy failed: " + moved.error());
  replaced = true;
  (void)sync_path(live.parent_path());
  QV_TRY(fresh, Db::open(live.string()));
  // The search indexes and the order indexes are made from the rows off the frame (IndexBuild).
  auto ready = prepare_connection(fresh, SearchIndexFill::Later);
  if (!ready) {
    fresh.close();
    return fail(ready.error());
  }
  replace_connection(db, fresh);
  return {};
}

// After a failed restore: puts the safety copy back and reopens it; when even that fails and
// the database file was never replaced, reopens the file as it is.
Result<void> reopen_previous(Db& db, const fs::path& safety, const fs::path& live, bool live_replaced) {
  auto copy = copy_to_temp_beside(safety, live);
  if (copy) {
    bool replaced = false;
    auto put_back = install_book(db, *copy, live, replaced);
    std::error_code ec;
    fs::remove(*copy, ec);
    if (put_back) return {};
    live_replaced = live_replaced || replaced;
  }
  if (live_replaced) return fail("could not reopen");
  QV_TRY(fresh, Db::open(live.string()));
  QV_CHECK(prepare_connection(fresh, SearchIndexFill::Later));
  replace_connection(db, fresh);
  return {};
}

// Removes a temporary file when the scope ends (after a rename there is nothing left to remove).
struct TempFile {
  fs::path path;
  ~TempFile() {
    if (!path.empty()) remove_with_companions(path);
  }
};

}  // namespace

Result<fs::path> backup_folder() {
  QV_TRY(docs, documents_folder());
  return docs / "Quorvanest" / "backups";
}

Result<fs::path> backup_database(Db& db) {
  QV_TRY(folder, backup_folder());
  QV_CHECK(create_folders(folder));
  fs::path target = folder / format_date_time(now_local(), "quorvanest_backup_%Y%m%d_%H%M%S.db");
  auto written = write_checked_copy(db, target);
  if (!written) return fail("Backup failed: " + written.error());
  return target;
}

Result<void> restore_backup(Db& db, const fs::path& chosen) { return restore_backup(db, chosen, {}); }

std::uint64_t restore_reopenings() { return g_reopenings.load(); }

Result<void> restore_backup(Db& db, const fs::path& chosen, const std::function<void()>& after_copy) {
  std::error_code ec;
  auto status = fs::status(chosen, ec);
  if (ec || !fs::exists(status)) return fail("Backup file not found.");
  QV_TRY(live, database_path());
  if (fs::equivalent(chosen, live, ec)) return fail(kLiveFile);

  QV_CHECK(check_header(chosen));

  // A private copy in our own folder, under a temporary name the next start removes should
  // the program be killed meanwhile: whatever happens to the chosen file from here on, what
  // is checked is what the book is built from.
  TempFile copy{temp_path_beside(live)};
  QV_CHECK(copy_through_sqlite(chosen, copy.path));
  if (after_copy) after_copy();
  QV_CHECK(check_layout_version(copy.path));

  // SQLite's full check of the copy runs beside the build, which reads the same unchanging
  // file: nothing is installed unless the check passed, and its verdict comes first.
  auto checked = std::async(std::launch::async, [&] { return check_private_copy(copy.path); });
  TempFile fresh{temp_path_beside(live)};
  auto built = build_fresh_book(copy.path, fresh.path);
  // The fresh book goes to disk while the check may still be running.
  std::error_code synced = built ? sync_path(fresh.path) : std::error_code();
  if (!checked.get()) return fail(kNotABackup);
  if (!built) return fail(built.error());
  if (synced) return fail("Restore copy failed: " + synced.message());

  // Nothing else may write the live book while its file is replaced.
  stop_index_builds();
  // The report reader's connection would hold the file too; it is opened again on the new book.
  stop_report_readers();
  // From here a failure leaves the previous book open (as it was, or opened again) whenever it
  // can: the builds it stopped then go on with it.
  auto failed = [&db](std::string text) -> Result<void> {
    if (db.is_open()) resume_index_builds();
    return fail(std::move(text));
  };
  auto safety = keep_previous_book(db, live);
  if (!safety) return failed("Could not save a safety copy of the current data: " + safety.error());

  bool replaced = false;
  auto installed = install_book(db, fresh.path, live, replaced);
  if (installed) return {};

  if (!reopen_previous(db, *safety, live, replaced))
    return failed(installed.error() + " The previous data could not be reopened; it is kept in " +
                  safety->string() + ".");
  return failed(installed.error());
}

}  // namespace qv
