#include "db/paged_list.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "db/index_build.h"

namespace qv {
namespace {

// A walk's statements run to the table's end unless a step gives way, so running out of rows
// always means the end.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// Before every row of the list.
constexpr ListKey kTopDescending{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
constexpr ListKey kTopAscending{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()};

// The longest stretch of the search without a LIKE wildcard, and its length in characters.
std::string longest_literal(std::string_view search, std::size_t& chars) {
  std::string best, run;
  std::size_t best_chars = 0, run_chars = 0;
  auto close = [&] {
    if (run_chars > best_chars) {
      best = run;
      best_chars = run_chars;
    }
    run.clear();
    run_chars = 0;
  };
  for (const char c : search) {
    if (c == '%' || c == '_') {
      close();
      continue;
    }
    run += c;
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++run_chars;  // UTF-8 lead bytes only
  }
  close();
  chars = best_chars;
  return best;
}

// The stretch as one FTS5 phrase: quoted, its own quotes doubled.
std::string phrase(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

Result<ListKey> read_key(const Stmt& st, int order_col, int id_col) {
  QV_TRY(order, st.col_int(order_col));
  QV_TRY(id, st.col_int(id_col));
  return ListKey{order, id};
}

// The page of `keys` that starts at `first`.
std::vector<ListKey> page_of(const std::vector<ListKey>& keys, std::size_t first, std::size_t rows) {
  const auto b = keys.begin() + static_cast<std::ptrdiff_t>(first);
  return std::vector<ListKey>(b, b + static_cast<std::ptrdiff_t>(std::min(rows, keys.size() - first)));
}

bool before_descending(const ListKey& a, const ListKey& b) {
  return a.order != b.order ? a.order > b.order : a.id > b.id;
}
bool before_ascending(const ListKey& a, const ListKey& b) {
  return a.order != b.order ? a.order < b.order : a.id < b.id;
}

std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : std::string(sep)) + p;
  return out;
}

// The columns as `prefix.column`, comma separated.
std::string columns_of(const PagedListSpec& layout, std::string_view prefix) {
  std::vector<std::string> out;
  for (const auto& c : layout.searched) out.push_back(std::string(prefix) + c);
  return joined(out, ", ");
}

// True in SQL when the row of id `id` is already in the layout's search index.
std::string indexed(const PagedListSpec& layout, std::string_view id) {
  return "NOT EXISTS (SELECT 1 FROM search_index_build WHERE name = '" + layout.search_index +
         "' AND finished = 0 AND done_through < " + std::string(id) + ")";
}

// FTS5's own merging while a fill runs: none inside a slice's insert or commit (automerge 0),
// and a level may gather many segments before a merge is forced (crisismerge), so no slice
// takes a long merge into its frame; merge_list_index does the work in small steps instead.
// Both settings are stored in the index, so they are set back (to FTS5's defaults) in the
// slice that ends the fill, and at an open that finds no fill going on. Written only when
// they differ, so an open of a current book writes nothing.
constexpr int64_t kDefaultAutomerge = 4;
constexpr int64_t kDefaultCrisismerge = 16;
constexpr int64_t kFillCrisismerge = 1'000;

Result<void> set_merging(Db& db, const std::string& fts, bool filling) {
  const std::pair<const char*, int64_t> wanted[] = {{"automerge", filling ? 0 : kDefaultAutomerge},
                                                    {"crisismerge", filling ? kFillCrisismerge : kDefaultCrisismerge}};
  for (const auto& [key, want] : wanted) {
    const int64_t fallback = std::string_view(key) == "automerge" ? kDefaultAutomerge : kDefaultCrisismerge;
    QV_TRY(now, db.query_int("SELECT COALESCE((SELECT v FROM " + fts + "_config WHERE k = ?1), ?2)", key, fallback));
    if (now != want) QV_CHECK(db.execute("INSERT INTO " + fts + "(" + fts + ", rank) VALUES (?1, ?2)", key, want));
  }
  return {};
}

}  // namespace

std::string list_search_condition(const PagedListSpec& layout, std::string_view param) {
  std::vector<std::string> likes;
  for (const auto& c : layout.searched) likes.push_back(c + " LIKE " + std::string(param));
  return "(" + joined(likes, " OR ") + ")";
}

std::string list_order(const PagedListSpec& layout) {
  const char* dir = layout.direction == ListDirection::Ascending ? " ASC" : " DESC";
  return "ORDER BY " + layout.key + dir + ", id" + dir;
}

PagedListQueries make_list_queries(const PagedListSpec& layout) {
  const bool asc = layout.direction == ListDirection::Ascending;
  const std::string& k = layout.key;
  const std::string from = " FROM " + layout.table;
  // Keyset: the rows after (?1, ?2) in the list's order.
  const std::string after = asc ? " WHERE " + k + " >= ?1 AND (" + k + " > ?1 OR id > ?2) "
                                : " WHERE " + k + " <= ?1 AND (" + k + " < ?1 OR id < ?2) ";
  const std::string order = list_order(layout);
  const std::string& fts = layout.search_index;
  PagedListQueries q;
  q.ascending = asc;
  q.count = "SELECT COUNT(*)" + from;
  q.after = "SELECT " + k + ", id" + from + after + order + " LIMIT ?3";
  q.at = "SELECT " + k + ", id" + from + " " + order + " LIMIT 1 OFFSET ?1";
  // The summed value rides along with each row the walk checks: it reads the row anyway.
  const std::string summed = layout.summed.empty() ? std::string("0") : "COALESCE(" + layout.summed + ", 0)";
  q.walk = "SELECT " + k + ", id, COALESCE(" + list_search_condition(layout, "?4") + ", 0), " + summed + from + after +
           order + " LIMIT ?3";
  q.candidates = "SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH ?1 AND rowid > ?2 ORDER BY rowid";
  q.match_row = "SELECT " + k + ", COALESCE(" + list_search_condition(layout, "?2") + ", 0), " + summed + from +
                " WHERE id = ?1";
  q.newest = "SELECT COALESCE(MAX(id), 0)" + from;
  std::vector<std::string> texts;
  for (const auto& c : layout.searched) texts.push_back("COALESCE(" + c + ", '')");
  q.sample = "SELECT " + joined(texts, ", ") + from + " WHERE id > ?1";
  std::string ids;
  for (std::size_t i = 1; i <= ListPager::kPageRows; ++i) ids += (i > 1 ? ", ?" : "?") + std::to_string(i);
  q.rows_in = "SELECT " + layout.row + ", id" + from + " WHERE id IN (" + ids + ")";
  q.page_rows = "SELECT " + layout.row + ", " + k + ", id" + from + after + order + " LIMIT ?3";
  q.walk_rows = "SELECT " + layout.row + ", " + k + ", id, COALESCE(" + list_search_condition(layout, "?4") + ", 0), " +
                summed + from + after + order + " LIMIT ?3";
  if (!layout.summed.empty()) q.sum = "SELECT COALESCE(SUM(" + layout.summed + "), 0)" + from;
  q.pending = "SELECT EXISTS (SELECT 1 FROM search_index_build WHERE name = '" + fts + "' AND finished = 0)";
  q.order_index = layout.order_index;
  return q;
}

std::string order_index_statement(const PagedListSpec& layout) {
  const char* dir = layout.direction == ListDirection::Ascending ? " ASC" : " DESC";
  // An id order needs no index to be read in order, but a count and a jump by OFFSET read
  // the narrowest index: one on id alone holds hundreds of rows a page where the table holds
  // a few dozen.
  const std::string columns = layout.key == "id" ? std::string("id") + dir : layout.key + dir + ", id" + dir;
  return "CREATE INDEX IF NOT EXISTS " + layout.order_index + " ON " + layout.table + "(" + columns + ")";
}

Result<void> ensure_list_indexes(Db& db, const PagedListSpec& layout) {
  if (!layout.order_index.empty()) QV_CHECK(db.exec_batch(order_index_statement(layout)));
  return ensure_search_index(db, layout);
}

Result<void> ensure_search_index(Db& db, const PagedListSpec& layout) {
  const std::string& fts = layout.search_index;
  QV_CHECK(db.exec_batch(
      "CREATE TABLE IF NOT EXISTS search_index_build (name TEXT PRIMARY KEY, done_through INTEGER NOT NULL, "
      "done INTEGER NOT NULL, total INTEGER NOT NULL, finished INTEGER NOT NULL DEFAULT 0)"));
  QV_TRY(present, db.query_int("SELECT COUNT(*) FROM sqlite_master WHERE name = ?1", fts));
  if (present == 0) {
    // External content: the text stays in the table, the index holds only its trigrams.
    QV_CHECK(db.exec_batch("CREATE VIRTUAL TABLE " + fts + " USING fts5(" + joined(layout.searched, ", ") +
                           ", content='" + layout.table + "', content_rowid='id', tokenize='trigram')"));
    QV_TRY(rows, db.query_int("SELECT COUNT(*) FROM " + layout.table));
    if (rows > 0)
      QV_CHECK(db.execute("INSERT INTO search_index_build (name, done_through, done, total) VALUES (?1, 0, 0, ?2)",
                          fts, rows));
  }
  QV_TRY(filling, db.query_int("SELECT EXISTS (SELECT 1 FROM search_index_build WHERE name = ?1 AND finished = 0)", fts));
  QV_CHECK(set_merging(db, fts, filling != 0));
  // Every change of a row replaces its entry, whatever columns it touched, so the index never
  // holds a text the table no longer has; a row the fill has not reached yet is left to it.
  const std::string cols = joined(layout.searched, ", ");
  const std::string olds = columns_of(layout, "old."), news = columns_of(layout, "new.");
  const std::string put_new = "  INSERT INTO " + fts + "(rowid, " + cols + ") SELECT new.id, " + news + " WHERE " +
                              indexed(layout, "new.id") + ";\n";
  const std::string drop_old = "  INSERT INTO " + fts + "(" + fts + ", rowid, " + cols + ") SELECT 'delete', old.id, " +
                               olds + " WHERE " + indexed(layout, "old.id") + ";\n";
  const std::string on = " ON " + layout.table + " BEGIN\n";
  return db.exec_batch("CREATE TRIGGER IF NOT EXISTS " + fts + "_insert AFTER INSERT" + on + put_new + "END;\n" +
                       "CREATE TRIGGER IF NOT EXISTS " + fts + "_delete AFTER DELETE" + on + drop_old + "END;\n" +
                       "CREATE TRIGGER IF NOT EXISTS " + fts + "_update AFTER UPDATE" + on + drop_old + put_new +
                       "END;\n");
}

Result<IndexFill> list_index_fill(Db& db, const PagedListSpec& layout) {
  QV_TRY(st, db.prepare("SELECT done, total, finished FROM search_index_build WHERE name = ?1", layout.search_index));
  QV_TRY(found, st.step());
  if (!found) return IndexFill{};
  RowReader r(st);
  IndexFill fill{.done = r.i64(), .total = r.i64(), .finished = r.flag()};
  if (r.error()) return fail(*r.error());
  return fill;
}

Result<IndexFill> step_list_index(Db& db, const PagedListSpec& layout, std::size_t budget) {
  const std::string& fts = layout.search_index;
  QV_TRY(txn, Txn::begin(db));
  QV_TRY(st, db.prepare("SELECT done_through, done, total FROM search_index_build WHERE name = ?1 AND finished = 0",
                        fts));
  QV_TRY(found, st.step());
  if (!found) return list_index_fill(db, layout);
  RowReader r(st);
  const int64_t through = r.i64(), done = r.i64(), total = r.i64();
  if (r.error()) return fail(*r.error());
  st = Stmt();
  const auto limit = static_cast<int64_t>(std::max<std::size_t>(budget, 1));
  QV_TRY(slice, db.prepare("SELECT COUNT(*), MAX(id) FROM (SELECT id FROM " + layout.table +
                               " WHERE id > ?1 ORDER BY id LIMIT ?2)",
                           through, limit));
  QV_TRY(any, slice.step());
  if (!any) return fail(kNoRows);
  QV_TRY(rows, slice.col_int(0));
  const int64_t last = rows > 0 ? sqlite3_column_int64(slice.raw(), 1) : through;
  slice = Stmt();
  IndexFill after{.done = done + rows, .total = std::max(total, done + rows), .finished = rows < limit};
  if (rows > 0)
    QV_CHECK(db.execute("INSERT INTO " + fts + "(rowid, " + joined(layout.searched, ", ") + ") SELECT id, " +
                            joined(layout.searched, ", ") + " FROM " + layout.table + " WHERE id > ?1 AND id <= ?2",
                        through, last));
  // After the last slice the triggers keep every row; the record stays (counted as done) until
  // every index is full, so the progress over all of them never steps back.
  if (after.finished) {
    after.total = after.done;
    QV_CHECK(set_merging(db, fts, false));
  }
  QV_CHECK(db.execute("UPDATE search_index_build SET done_through = ?2, done = ?3, total = ?4, finished = ?5 "
                      "WHERE name = ?1",
                      fts, last, after.done, after.total, after.finished));
  QV_CHECK(txn.commit());
  return after;
}

Result<bool> merge_list_index(Db& db, const PagedListSpec& layout, std::size_t pages) {
  const std::string& fts = layout.search_index;
  const int64_t before = sqlite3_total_changes64(db.raw());
  QV_CHECK(db.execute("INSERT INTO " + fts + "(" + fts + ", rank) VALUES ('merge', ?1)",
                      static_cast<int64_t>(std::max<std::size_t>(pages, 1))));
  // FTS5's own sign of work done: the command changes at least two rows when it merged.
  return sqlite3_total_changes64(db.raw()) - before >= 2;
}

ReadSnapshot::ReadSnapshot(Db& db) {
  // A failed BEGIN only costs the shared lock: each statement then takes its own.
  if (!db.in_transaction() && db.execute("BEGIN")) db_ = &db;
}

ReadSnapshot::~ReadSnapshot() {
  if (db_ != nullptr && db_->in_transaction()) (void)db_->execute("COMMIT");
}

Result<void> ListPager::open(Db& db, const RowSink& first_rows, std::optional<std::size_t> counted) {
  anchors_.clear();
  matches_.clear();
  index_phrase_.reset();
  kept_.clear();
  walk_anchors_.clear();
  tail_.clear();
  cursor_ = top();
  walk_done_ = false;
  hunts_.clear();
  found_ = count_ = 0;
  sum_ = count_sum_ = 0;
  counting_ = count_done_ = false;
  count_base_ = count_hits_ = 0;
  pattern_ = "%" + search_ + "%";
  mode_ = Mode::All;
  // Read in its order without its index, the list would sort the whole table in this frame.
  waiting_ = !order_ready();
  if (waiting_) return {};

  if (search_.empty()) {
    mode_ = Mode::All;
    if (counted) {
      count_ = *counted;
    } else {
      QV_TRY(n, db.query_int(q_->count));
      count_ = static_cast<std::size_t>(std::max<int64_t>(0, n));
    }
    if (!q_->sum.empty()) {
      QV_TRY(all, db.query_real(q_->sum));
      sum_ = all;
    }
    return {};
  }
  // One deadline for every row the open walks: the probe and the step after it share it.
  const StepBound bound{.rows = first_step_, .until = StepClock::now() + step_time_};
  mode_ = Mode::Walk;
  walk_anchors_.push_back(top());
  std::size_t chars = 0;
  const std::string literal = longest_literal(search_, chars);
  if (chars < 3) return walk(db, bound, kPageRows, first_rows);  // no trigram for the index
  const ReadSnapshot snapshot(db);
  // Hits dense enough to fill the first page within a short walk are left to the walk: the
  // index would only count its long list of candidates to find it over the limit.
  const std::size_t probe = std::min(first_step_, kDenseProbe);
  QV_CHECK(walk(db, {.rows = probe, .until = bound.until}, kPageRows, first_rows));
  if (walk_done_ || found_ >= kPageRows) return {};
  const StepBound rest{.rows = first_step_ - probe, .until = bound.until};
  QV_TRY(pending, db.query_int(q_->pending));
  if (pending != 0) return walk(db, rest, kPageRows - found_, first_rows);
  QV_TRY(asked, narrowed(db, literal));
  gather_match_ = phrase(asked);
  candidates_.clear();
  candidates_done_ = false;
  candidates_read_ = 0;
  gathered_.clear();
  mode_ = Mode::Gather;
  QV_CHECK(gather(db, {.rows = first_step_, .until = bound.until}));
  // Too many candidates: the walk goes on from the probe's end.
  if (mode_ == Mode::Walk) return walk(db, rest, kPageRows - found_, first_rows);
  return {};
}

Result<void> ListPager::gather(Db& db, StepBound bound) {
  if (mode_ != Mode::Gather) return {};
  const ReadSnapshot snapshot(db);  // one lock for the step's many short reads
  std::size_t seen = 0;
  auto give_way = [&] { return seen > 0 && (seen >= bound.rows || StepClock::now() >= bound.until); };
  if (!candidates_done_) {
    const int64_t after = candidates_.empty() ? std::numeric_limits<int64_t>::min() : candidates_.back();
    QV_TRY(st, db.prepare(q_->candidates, gather_match_, after));
    for (;; ++seen) {
      if (give_way()) return {};
      QV_TRY(more, st.step());
      if (!more) break;
      QV_TRY(id, st.col_int(0));
      candidates_.push_back(id);
      if (candidates_.size() > match_limit_) {
        // The hits are dense enough for the walk, which goes on from where the probe ended.
        candidates_ = {};
        mode_ = Mode::Walk;
        return {};
      }
    }
    candidates_done_ = true;
  }
  for (; candidates_read_ < candidates_.size(); ++candidates_read_, ++seen) {
    if (give_way()) return {};
    QV_TRY(row, db.prepare(q_->match_row, candidates_[candidates_read_], pattern_));
    QV_TRY(found, row.step());
    if (!found) continue;  // gone since the index gave it
    QV_TRY(hit, row.col_int(1));
    if (hit == 0) continue;
    QV_TRY(order, row.col_int(0));
    gathered_.emplace_back(ListKey{order, candidates_[candidates_read_]}, sqlite3_column_double(row.raw(), 2));
  }
  mode_ = Mode::Matches;
  index_phrase_ = gather_match_;
  const auto before = q_->ascending ? before_ascending : before_descending;
  std::sort(gathered_.begin(), gathered_.end(), [&](const auto& a, const auto& b) { return before(a.first, b.first); });
  sum_ = 0;
  matches_.clear();
  matches_.reserve(gathered_.size());
  for (const auto& [key, value] : gathered_) {
    matches_.push_back(key);
    sum_ += value;  // in the list's order, as the whole read adds them
  }
  gathered_ = {};
  candidates_ = {};
  kept_.clear();
  walk_anchors_.clear();
  tail_.clear();
  found_ = 0;
  return {};
}

bool ListPager::first_page_walked() const { return mode_ == Mode::Walk || mode_ == Mode::Gather; }

bool ListPager::keys_known(std::size_t index) const {
  switch (mode_) {
    case Mode::All: return index == 0 || anchors_.contains(index);
    case Mode::Matches: return true;
    case Mode::Walk:
    case Mode::Gather: return index * kPageRows < kept_.size() || index + 1 == walk_anchors_.size();
  }
  return false;
}

ListKey ListPager::top() const { return q_->ascending ? kTopAscending : kTopDescending; }

Result<std::string> ListPager::narrowed(Db& db, const std::string& literal) {
  // Where each character starts, and one past the last.
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < literal.size(); ++i)
    if ((static_cast<unsigned char>(literal[i]) & 0xC0) != 0x80) at.push_back(i);
  at.push_back(literal.size());
  const std::size_t trigrams = at.size() - 3;  // three characters or more: at least one
  if (trigrams == 1) return literal;

  // The sample's texts are read once and searched here: asking the index how many of them
  // hold a trigram reads that trigram's whole list of rows, which for the common ones it is
  // asked about is nearly the table. Case is folded as the index folds ASCII.
  QV_TRY(newest, db.query_int(q_->newest));
  const int64_t above = newest - static_cast<int64_t>(kSampleRows);
  auto folded = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  QV_TRY(st, db.prepare(q_->sample, above));
  std::vector<std::string> sample;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    std::string texts;
    for (int c = 0, n = row.column_count(); c < n; ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row.raw(), c));
      texts += folded(t ? std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(row.raw(), c))) : "");
      texts += '\x1f';  // a trigram never spans two columns
    }
    sample.push_back(std::move(texts));
    return {};
  }));
  auto common = [&](std::size_t k) -> Result<bool> {
    const std::string trigram = folded(std::string_view(literal).substr(at[k], at[k + 3] - at[k]));
    std::size_t n = 0;
    for (const std::string& texts : sample)
      if (texts.find(trigram) != std::string::npos) ++n;
    return !sample.empty() && 2 * n >= sample.size();
  };
  // Trigrams first..last (inclusive) are asked for; at least one stays.
  std::size_t first = 0, last = trigrams - 1;
  while (first < last) {
    QV_TRY(c, common(first));
    if (!c) break;
    ++first;
  }
  while (last > first) {
    QV_TRY(c, common(last));
    if (!c) break;
    --last;
  }
  return literal.substr(at[first], at[last + 3] - at[first]);
}

std::size_t ListPager::rows() const {
  switch (mode_) {
    case Mode::All: return count_;
    case Mode::Matches: return matches_.size();
    case Mode::Walk:
    case Mode::Gather: return found_;
  }
  return 0;
}

Result<void> ListPager::advance(Db& db, std::size_t budget, StepClock::time_point until) {
  if (waiting_) return {};
  if (mode_ == Mode::Gather) {
    QV_CHECK(gather(db, {.rows = budget, .until = until}));
    if (mode_ != Mode::Walk || StepClock::now() >= until) return {};
  }
  return walk(db, {.rows = budget, .until = until}, kStepHits);
}

bool ListPager::order_ready() const { return q_->order_index.empty() || !index_build_pending(q_->order_index); }

std::optional<std::size_t> ListPager::total() const {
  if (complete()) return rows();
  if (count_done_) return count_base_ + count_hits_;
  return std::nullopt;
}

double ListPager::sum() const { return !complete() && count_done_ ? count_sum_ : sum_; }

Result<void> ListPager::count_ahead(Db& db, std::size_t budget, StepClock::time_point until) {
  // The index's candidates are the count's own reading: their rows give the total.
  if (mode_ == Mode::Gather && budget > 0) {
    QV_CHECK(gather(db, {.rows = budget, .until = until}));
    if (mode_ != Mode::Walk || StepClock::now() >= until) return {};
  }
  if (mode_ != Mode::Walk || walk_done_ || count_done_ || budget == 0) return {};
  if (!counting_) {
    counting_ = true;
    count_cursor_ = cursor_;
    count_base_ = found_;
    count_sum_ = sum_;
  }
  QV_TRY(st, db.prepare(q_->walk, count_cursor_.order, count_cursor_.id, kNoLimit, pattern_));
  // Ends only when the statement runs out of rows; the cap and the deadline only pause it.
  for (std::size_t seen = 0; seen < budget; ++seen) {
    if (seen > 0 && StepClock::now() >= until) return {};
    QV_TRY(more, st.step());
    if (!more) {
      count_done_ = true;
      return {};
    }
    QV_TRY(key, read_key(st, 0, 1));
    count_cursor_ = key;
    QV_TRY(hit, st.col_int(2));
    if (hit == 0) continue;
    ++count_hits_;
    count_sum_ += sqlite3_column_double(st.raw(), 3);
  }
  return {};
}

Result<void> ListPager::walk(Db& db, StepBound bound, std::size_t enough, const RowSink& rows) {
  if (mode_ != Mode::Walk || walk_done_ || bound.rows == 0) return {};
  QV_TRY(st, db.prepare(rows ? q_->walk_rows : q_->walk, cursor_.order, cursor_.id, kNoLimit, pattern_));
  // The key, id, hit and summed value follow the row's own columns when the rows are read.
  const int base = rows ? st.column_count() - 4 : 0;
  // A step ends at its bound, or once it found enough hits (past the thousand the count line
  // shows), so a search that matches nearly every row reads only what it needs; the walk ends
  // only when the statement runs out of rows.
  std::size_t hits = 0;
  for (std::size_t seen = 0; hits < enough && seen < bound.rows; ++seen) {
    if (seen > 0 && StepClock::now() >= bound.until) return {};
    QV_TRY(more, st.step());
    if (!more) {
      walk_done_ = true;
      return {};
    }
    QV_TRY(key, read_key(st, base, base + 1));
    cursor_ = key;
    QV_TRY(hit, st.col_int(base + 2));
    if (hit == 0) continue;
    ++hits;
    if (rows && found_ < kPageRows) QV_CHECK(rows(st));
    if (kept_.size() < kept_hits_) kept_.push_back(key);
    tail_.push_back(key);
    ++found_;
    sum_ += sqlite3_column_double(st.raw(), base + 3);
    if (tail_.size() == kPageRows) {
      walk_anchors_.push_back(key);
      tail_.clear();
    }
  }
  return {};
}

Result<std::optional<std::vector<ListKey>>> ListPager::walk_page(Db& db, std::size_t index,
                                                                 StepClock::time_point until) {
  auto it = std::find_if(hunts_.begin(), hunts_.end(), [&](const PageHunt& h) { return h.index == index; });
  if (it == hunts_.end()) {
    if (hunts_.size() == kPageHunts) hunts_.pop_front();  // the one asked for longest ago
    hunts_.push_back({.index = index, .cursor = walk_anchors_[index], .hits = {}});
    it = std::prev(hunts_.end());
  }
  PageHunt& hunt = *it;
  QV_TRY(st, db.prepare(q_->walk, hunt.cursor.order, hunt.cursor.id, kNoLimit, pattern_));
  for (std::size_t seen = 0; hunt.hits.size() < kPageRows; ++seen) {
    if (seen > 0 && StepClock::now() >= until) return std::optional<std::vector<ListKey>>{};
    QV_TRY(more, st.step());
    if (!more) break;
    QV_TRY(key, read_key(st, 0, 1));
    hunt.cursor = key;
    QV_TRY(hit, st.col_int(2));
    if (hit != 0) hunt.hits.push_back(key);
  }
  std::optional<std::vector<ListKey>> found(std::move(hunt.hits));
  hunts_.erase(it);
  return found;
}

Result<std::optional<std::vector<ListKey>>> ListPager::page(Db& db, std::size_t index, StepClock::time_point until) {
  using Found = std::optional<std::vector<ListKey>>;
  const std::size_t first = index * kPageRows;
  if (first >= rows()) return Found{std::vector<ListKey>{}};
  switch (mode_) {
    case Mode::Matches: return Found{page_of(matches_, first, kPageRows)};
    case Mode::Walk:
    case Mode::Gather: {
      if (first < kept_.size()) return Found{page_of(kept_, first, kPageRows)};
      const std::size_t full_pages = walk_anchors_.size() - 1;
      if (index == full_pages) return Found{tail_};
      // A page the walk has passed: its hits lie between its anchor and the next one.
      return walk_page(db, index, until);
    }
    case Mode::All: break;
  }
  QV_TRY(from, all_page_start(db, index));
  if (!from) return Found{std::vector<ListKey>{}};  // rows went since the count
  QV_TRY(st, db.prepare(q_->after, from->order, from->id, static_cast<int64_t>(kPageRows)));
  QV_TRY(keys, st.collect<ListKey>([](const Stmt& row) { return read_key(row, 0, 1); }));
  if (keys.size() == kPageRows) keep_anchor(index + 1, keys.back());
  return Found{std::move(keys)};
}

Result<std::optional<ListKey>> ListPager::all_page_start(Db& db, std::size_t index) {
  if (mode_ != Mode::All || index * kPageRows >= rows()) return std::optional<ListKey>{};
  if (index == 0) return std::optional<ListKey>{top()};
  if (auto it = anchors_.find(index); it != anchors_.end()) return std::optional<ListKey>{it->second};
  QV_TRY(st, db.prepare(q_->at, static_cast<int64_t>(index * kPageRows - 1)));
  QV_TRY(found, st.step());
  if (!found) return std::optional<ListKey>{};
  QV_TRY(key, read_key(st, 0, 1));
  return std::optional<ListKey>{key};
}

void ListPager::keep_anchor(std::size_t index, ListKey key) {
  // Anchors let the next page follow by keyset; a long scroll keeps only the recent ones.
  if (anchors_.size() > 4096) anchors_.clear();
  anchors_[index] = key;
}

std::size_t ListPager::held_bytes() const {
  return search_.capacity() + pattern_.capacity() + anchors_.size() * (sizeof(ListKey) + 32) +
         (matches_.capacity() + kept_.capacity() + walk_anchors_.capacity() + tail_.capacity()) * sizeof(ListKey) +
         gather_match_.capacity() + candidates_.capacity() * sizeof(Id) +
         gathered_.capacity() * sizeof(std::pair<ListKey, double>) +
         hunts_.size() * (sizeof(PageHunt) + kPageRows * sizeof(ListKey));
}

}  // namespace qv
