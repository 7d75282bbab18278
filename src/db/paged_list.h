#pragma once
// A document list too long to hold in memory, read a page at a time in the list's order
// (an integer key, highest first, then the newest id). The pager knows how many rows the list
// has and which ids a page holds; PagedList adds the rows themselves, a few pages kept.
//
// An empty search counts the table once and reads any page by keyset from the page before it,
// or, for a far jump, from the key an OFFSET finds on the narrow order index. A search that
// holds three characters in a row without "%" or "_" asks the trigram index for candidates,
// checks each with the list's own LIKE and keeps the hits' keys, when there are at most
// kMatchLimit candidates; a short walk first (kDenseProbe rows) leaves to the walk hits dense
// enough to fill the first page by walking. A trigram that nearly every row holds (the "Par"
// of "Party 0042") costs the index a long read and narrows nothing, so the phrase asked leaves
// such trigrams out at its ends, judged on the newest kSampleRows rows; the LIKE keeps the
// hits exact.
// Every other search walks the order index checking the LIKE on each row, a step at a time, so
// a page is found without reading the whole table; its count grows as the walk goes on. A step
// gives way at a deadline on the steady clock, checked between rows (a few milliseconds, so a
// frame that takes one stays short whatever the hits' density), or at a row cap; the walk ends
// only when its statement runs out of rows. The walk's first step, taken by open(), ends once
// it has the first page, so the list shows as soon as there is a screenful; the keys of the
// first kKeptHits hits are kept, so those pages are never read twice; a page past them is
// found again from its anchor under the same kind of deadline, over as many frames as it takes.
// A list with a summed column (the expenses' total) adds it up over the hits as the walk and
// the count ahead pass them, so the sum costs no read of its own.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/sqlite.h"
#include "models/ids.h"

namespace qv {

// A row's place in the list's order.
struct ListKey {
  int64_t order = 0;
  Id id = 0;
  friend bool operator==(const ListKey&, const ListKey&) = default;
};

enum class ListDirection { Descending, Ascending };

// What a list is: everything its statements, its order index and its search index are made
// from, so none of them can drift from the others.
struct PagedListSpec {
  std::string table;            // the table listed; its rows are named by `id`
  std::string key;              // the integer order key, SQL over the table's columns ("id" itself
                                // needs no index of its own)
  ListDirection direction = ListDirection::Descending;  // of the key, then of the id
  std::vector<std::string> searched;  // the columns a search matches with LIKE, any of them
  std::string row;              // the select list of one row, over the table's columns
  std::string order_index;      // the name of the index in the list's order
  std::string search_index;     // the name of the trigram index over `searched`
  std::string summed{};         // SQL over the table's columns added up over the listed rows; empty = none
};

using StepClock = std::chrono::steady_clock;

// Where a step of a walk, of a count or of a page found again gives way: after `rows` rows of
// the table, or once the steady clock (never a frame's frozen clock) has passed `until`,
// checked between rows; at least one row is read, so every step moves on. The default never
// gives way.
struct StepBound {
  std::size_t rows = std::numeric_limits<std::size_t>::max();
  StepClock::time_point until = StepClock::time_point::max();
};

// The statements of one list, made from its layout (only values are bound):
struct PagedListQueries {
  bool ascending = false;
  std::string count;       // SELECT COUNT(*) of the table
  std::string after;       // key, id after ?1, ?2 in order, LIMIT ?3
  std::string at;          // key, id of the row at OFFSET ?1 in order
  std::string walk;        // key, id, the search's LIKE on ?4 as 0/1, the summed value, after ?1, ?2 in
                           // order, LIMIT ?3
  std::string candidates;  // the rowids the index gives for MATCH ?1 above rowid ?2, in rowid order
  std::string match_row;   // key, LIKE on ?2 as 0/1, the summed value of the row of id ?1
  std::string sum;         // the summed column over the whole table (empty without one)
  std::string newest;      // the highest id of the table (0 when empty)
  std::string sample;      // the searched columns (NULL as '') of the rows of id above ?1
  std::string rows_in;     // the list's columns, then id, of the rows whose ids are ?1..?kPageRows
  std::string page_rows;   // the list's columns, then key and id, of the rows after ?1, ?2, LIMIT ?3
  std::string walk_rows;   // the list's columns, then what `walk` reads
  std::string pending;     // 1 while the search index is still being filled, else 0
  std::string order_index;  // the order index's name, which a list waits for while it is built
};

[[nodiscard]] PagedListQueries make_list_queries(const PagedListSpec& layout);

// One read snapshot over the statements of a step (open, a page, a walk's step), so they take
// the file's lock once rather than one lock each; nothing inside the caller's transaction.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(Db& db);
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  ~ReadSnapshot();

 private:
  Db* db_ = nullptr;  // set while this snapshot owns the read transaction
};

// The search's LIKE over the layout's columns on parameter `param` ("?4"), as the walk and the
// whole-table read both spell it.
[[nodiscard]] std::string list_search_condition(const PagedListSpec& layout, std::string_view param);
// "ORDER BY key DESC, id DESC" (or ASC) of the list.
[[nodiscard]] std::string list_order(const PagedListSpec& layout);

// Creates the order index, and the search index with its triggers, when missing. A new search
// index over a table that already holds rows is not filled here (that may take seconds): it is
// recorded in `search_index_build` and filled a slice at a time by step_list_index. Runs in
// the caller's transaction. Until it is full the list's search walks the table instead, and
// the triggers keep in step only the rows already indexed, so the fill never meets a row twice.
[[nodiscard]] Result<void> ensure_list_indexes(Db& db, const PagedListSpec& layout);
// The search index and its triggers alone, as above; and the statement that makes the order
// index, which over a large table takes seconds (index_build.h builds it off the frame).
[[nodiscard]] Result<void> ensure_search_index(Db& db, const PagedListSpec& layout);
[[nodiscard]] std::string order_index_statement(const PagedListSpec& layout);

// Where a fill stands: rows indexed, rows to index in all, and whether it is over.
struct IndexFill {
  int64_t done = 0;
  int64_t total = 0;
  bool finished = false;
  friend bool operator==(const IndexFill&, const IndexFill&) = default;
};
// The fill of the layout's search index; {} when there was none to do (or every fill is over).
[[nodiscard]] Result<IndexFill> list_index_fill(Db& db, const PagedListSpec& layout);
// Indexes at most `budget` more rows of the table in one transaction of its own, so a kill at
// any moment loses at most that slice and the next call goes on from where the last commit
// left it. The fill after the slice.
[[nodiscard]] Result<IndexFill> step_list_index(Db& db, const PagedListSpec& layout, std::size_t budget);
// While a fill runs, FTS5 merges nothing by itself (so no slice holds a long merge); this does
// at most about `pages` pages of that merging in a transaction of its own, and tells whether
// there was any to do.
[[nodiscard]] Result<bool> merge_list_index(Db& db, const PagedListSpec& layout, std::size_t pages);

class ListPager {
 public:
  static constexpr std::size_t kPageRows = 60;
  // More trigram candidates than this and the search walks the order instead: its hits are
  // then dense enough that a page needs only a short walk. The index alone counts them (a
  // few microseconds each); only a search within the limit reads its candidates' rows.
  static constexpr std::size_t kMatchLimit = 2'000;
  // The newest rows a trigram's share is judged on; held by at least half of them, it is
  // left out of the phrase at its ends.
  static constexpr std::size_t kSampleRows = 2'000;
  // Rows a search with a trigram walks before it asks the index: hits that fill the first page
  // within them (one row in two or more) are left to the walk, as over kMatchLimit candidates.
  // Short, so a search the index serves loses little to it.
  static constexpr std::size_t kDenseProbe = 2 * kPageRows;
  // Rows of the table one step of a walk reads (a few milliseconds); open() takes the first.
  static constexpr std::size_t kWalkBudget = 10'000;
  // Hits after which a step of the walk stops early: seventeen pages, past a thousand.
  static constexpr std::size_t kStepHits = 17 * kPageRows;
  // Hits of a walk whose keys are kept (64 KB); past them a page is found again from its
  // anchor, the last hit before it.
  static constexpr std::size_t kKeptHits = 68 * kPageRows;
  // How long open() may walk (checked between rows): the first step of a search typed into a
  // frame leaves that frame short, however sparse its hits.
  static constexpr std::chrono::microseconds kStepTime{4'000};
  // Pages found again from their anchors at once, each over as many frames as it takes: the
  // pages in view of a scroll, with room to spare.
  static constexpr std::size_t kPageHunts = 4;

  ListPager(const PagedListQueries& q, std::string search) : q_(&q), search_(std::move(search)) {}

  // Takes a row of the list's columns (then key, id and hit) as the walk passes it.
  using RowSink = std::function<Result<void>(const Stmt&)>;
  // Counts the table, collects the index's hits or takes the walk's first step. A walk hands
  // `first_rows` its first page's rows as it reads them, so they need no second read; a
  // search the index serves may have handed some before it turned to the index. `counted`:
  // for a list of every row, the table's rows as a read of the same state of the book counted
  // them (a report beside the list), so the open does not count them again.
  [[nodiscard]] Result<void> open(Db& db, const RowSink& first_rows = {}, std::optional<std::size_t> counted = {});
  // Whether the rows open() handed are the list's first page (the walk serves the search, or
  // the index's candidates are still being read and the probe's hits are the list so far).
  [[nodiscard]] bool first_page_walked() const;
  // The phrase the trigram index was asked for, when its candidates serve the search (every
  // hit is among them); none for a walk or a list of every row.
  [[nodiscard]] const std::optional<std::string>& index_phrase() const { return index_phrase_; }
  // Rows known so far; the list's length once complete().
  [[nodiscard]] std::size_t rows() const;
  [[nodiscard]] bool complete() const {
    return !waiting_ && mode_ != Mode::Gather && (mode_ != Mode::Walk || walk_done_);
  }
  // Whether open() found the list's order index still being built off the frame (index_build.h):
  // the list then holds no rows and reads nothing, rather than sort the whole table, until it
  // is opened again once order_ready().
  [[nodiscard]] bool waiting_for_order() const { return waiting_; }
  [[nodiscard]] bool order_ready() const;
  // Keys of rows page × kPageRows onwards (fewer on the last page, or on the page a walk is
  // still filling); empty past the known rows. None when a page the walk has passed is still
  // being found again at `until`: asked again, it goes on from where it gave way.
  [[nodiscard]] Result<std::optional<std::vector<ListKey>>> page(
      Db& db, std::size_t index, StepClock::time_point until = StepClock::time_point::max());
  // For a list of every row: the key before page `index` (found by keyset from the page
  // before, or by OFFSET on the order index for a jump); none for a search or past the rows.
  [[nodiscard]] Result<std::optional<ListKey>> all_page_start(Db& db, std::size_t index);
  // The key before page `index`, as the page before it ended.
  void keep_anchor(std::size_t index, ListKey key);
  // Whether page `index` is read without first finding where it starts (its rows then take
  // one statement).
  [[nodiscard]] bool keys_known(std::size_t index) const;
  // A walk reads at most `budget` more rows of the table, giving way at `until`; while the
  // index's candidates are read, as many of them and their rows; nothing for the other searches.
  [[nodiscard]] Result<void> advance(Db& db, std::size_t budget, StepClock::time_point until = StepClock::time_point::max());
  // How many rows the whole list holds, once known: rows() when complete(), else for a walk
  // the count that count_ahead reached at the end of the table.
  [[nodiscard]] std::optional<std::size_t> total() const;
  // A walk counts at most `budget` more rows beyond the hits it found, keeping no keys, so the
  // count of a long search becomes known over a few frames without the walk reading pages no
  // one asked for; it gives way at `until`. Its count is of the table as the count began.
  // While the index's candidates are read, it reads them as advance() does.
  [[nodiscard]] Result<void> count_ahead(Db& db, std::size_t budget,
                                         StepClock::time_point until = StepClock::time_point::max());
  // The summed column (0 without one) over the rows the count stands at: every row of the list
  // once complete() or total(), else the hits found so far; added in the list's order.
  [[nodiscard]] double sum() const;
  // The search as typed; empty lists every row.
  [[nodiscard]] const std::string& search() const { return search_; }
  // For tests: walk with fewer candidates than kMatchLimit, take a first step of another
  // size than kWalkBudget or of another time than kStepTime, and keep fewer hits than
  // kKeptHits (a multiple of kPageRows). All take effect at open().
  void set_match_limit(std::size_t limit) { match_limit_ = limit; }
  void set_first_step(std::size_t rows) { first_step_ = rows; }
  void set_step_time(StepClock::duration time) { step_time_ = time; }
  void set_kept_hits(std::size_t hits) { kept_hits_ = hits; }
  // Memory the pager holds beyond itself.
  [[nodiscard]] std::size_t held_bytes() const;

 private:
  // Gather: the index's candidates and their rows being read, a step a frame; the probe's
  // walk stands as it ended meanwhile, and goes on if the candidates are too many.
  enum class Mode { All, Matches, Walk, Gather };
  // The key before every row in the list's direction.
  [[nodiscard]] ListKey top() const;
  // One step of the walk within `bound`, ending early once it found `enough` hits.
  [[nodiscard]] Result<void> walk(Db& db, StepBound bound, std::size_t enough, const RowSink& rows = {});
  // The hits of page `index` the walk has passed, found again from its anchor; none while
  // still looking at `until`.
  [[nodiscard]] Result<std::optional<std::vector<ListKey>>> walk_page(Db& db, std::size_t index,
                                                                      StepClock::time_point until);
  // One step of reading the index's candidates, then their rows, within `bound`; with every
  // row read, the hits become the list (Matches), and past the limit the walk takes over.
  [[nodiscard]] Result<void> gather(Db& db, StepBound bound);
  // The part of `literal` (three characters or more) the index is asked for.
  [[nodiscard]] Result<std::string> narrowed(Db& db, const std::string& literal);

  const PagedListQueries* q_;
  std::string search_;
  std::string pattern_;  // "%" search "%"
  Mode mode_ = Mode::All;
  bool waiting_ = false;
  std::size_t match_limit_ = kMatchLimit;
  std::size_t first_step_ = kWalkBudget;
  StepClock::duration step_time_ = kStepTime;
  std::size_t kept_hits_ = kKeptHits;
  std::size_t count_ = 0;  // All: the table's rows
  double sum_ = 0;         // the summed column over the hits found (All: every row; Matches: the hits)
  std::unordered_map<std::size_t, ListKey> anchors_;  // All: page index -> last key before it
  std::vector<ListKey> matches_;                      // Matches: the hits in order
  std::optional<std::string> index_phrase_;           // Matches: what the index was asked
  // Gather: what the index is asked, the candidates so far (the last is where the read goes
  // on), whether they are all known, how many of their rows were read, and the hits among them.
  std::string gather_match_;
  std::vector<Id> candidates_;
  bool candidates_done_ = false;
  std::size_t candidates_read_ = 0;
  std::vector<std::pair<ListKey, double>> gathered_;
  // Walk: where it stands, what it found, the first hits' keys, and, past them, the key
  // before each page's first hit.
  ListKey cursor_;
  bool walk_done_ = false;
  std::size_t found_ = 0;
  std::vector<ListKey> kept_;
  std::vector<ListKey> walk_anchors_;
  std::vector<ListKey> tail_;  // the hits of the page being filled
  // Passed pages being found again: where each stands and what it found.
  struct PageHunt {
    std::size_t index = 0;
    ListKey cursor;
    std::vector<ListKey> hits;
  };
  std::deque<PageHunt> hunts_;
  // The count ahead: where it started (the walk's cursor and hits then), where it stands, the
  // hits it met since, and whether it reached the end.
  bool counting_ = false;
  bool count_done_ = false;
  std::size_t count_base_ = 0;
  std::size_t count_hits_ = 0;
  double count_sum_ = 0;  // the hits' sum when the count began, and every hit it met since
  ListKey count_cursor_;
};

// The rows themselves, `kCachedPages` pages kept, the most recently used first.
template <class Row>
class PagedList {
 public:
  using Reader = Result<Row> (*)(const Stmt&);
  static constexpr std::size_t kCachedPages = 6;

  PagedList(const PagedListQueries& q, Reader read, std::string search)
      : q_(&q), read_(read), pager_(q, std::move(search)) {}

  // The first page is read with the rest of open(), under one read snapshot: a walk hands its
  // rows over as it finds them; a list of every row or of the index's hits reads it after.
  // `counted` as ListPager::open takes it.
  [[nodiscard]] Result<void> open(Db& db, std::optional<std::size_t> counted = {}) {
    cache_.clear();
    const ReadSnapshot snapshot(db);
    Page first{0, {}};
    QV_CHECK(pager_.open(
        db,
        [&](const Stmt& st) -> Result<void> {
          QV_TRY(r, read_(st));
          first.rows.push_back(std::move(r));
          return {};
        },
        counted));
    if (pager_.first_page_walked()) {
      if (first.rows.size() == std::min(size(), ListPager::kPageRows)) cache_.pages.push_front(std::move(first));
    } else if (size() > 0) {
      QV_CHECK(row(db, 0));
    }
    return {};
  }
  [[nodiscard]] std::size_t size() const { return pager_.rows(); }
  [[nodiscard]] bool complete() const { return pager_.complete(); }
  [[nodiscard]] const std::string& search() const { return pager_.search(); }
  [[nodiscard]] bool waiting_for_order() const { return pager_.waiting_for_order(); }
  // A list that waited for its order index reads itself once the index is there.
  [[nodiscard]] Result<void> advance(Db& db, std::size_t budget,
                                     StepClock::time_point until = StepClock::time_point::max()) {
    if (pager_.waiting_for_order()) return pager_.order_ready() ? open(db) : Result<void>{};
    return pager_.advance(db, budget, until);
  }
  [[nodiscard]] std::optional<std::size_t> total() const { return pager_.total(); }
  [[nodiscard]] Result<void> count_ahead(Db& db, std::size_t budget,
                                         StepClock::time_point until = StepClock::time_point::max()) {
    return pager_.count_ahead(db, budget, until);
  }
  [[nodiscard]] double sum() const { return pager_.sum(); }
  void set_match_limit(std::size_t limit) { pager_.set_match_limit(limit); }
  void set_first_step(std::size_t rows) { pager_.set_first_step(rows); }
  void set_step_time(StepClock::duration time) { pager_.set_step_time(time); }
  void set_kept_hits(std::size_t hits) { pager_.set_kept_hits(hits); }

  // Row i (below size()), reading its page when it is not kept. Null while the page is one a
  // walk has passed and finding it again gave way at `until`: asked again, it goes on.
  [[nodiscard]] Result<const Row*> row(Db& db, std::size_t i, StepClock::time_point until = StepClock::time_point::max()) {
    const std::size_t index = i / ListPager::kPageRows, at = i % ListPager::kPageRows;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->index != index || at >= it->rows.size()) continue;
      if (it != cache_.begin()) cache_.splice_front(it);
      return &cache_.front().rows[at];
    }
    Page page{index, {}};
    std::optional<ReadSnapshot> snapshot;
    if (!pager_.keys_known(index)) snapshot.emplace(db);
    QV_TRY(start, pager_.all_page_start(db, index));
    if (start) {
      // Every row: the page in one keyset read with its columns, as plain SQL would read it.
      QV_TRY(st, db.prepare(q_->page_rows, start->order, start->id, static_cast<int64_t>(ListPager::kPageRows)));
      page.rows.reserve(ListPager::kPageRows);
      ListKey last{};
      QV_CHECK(st.each([&](Stmt& one) -> Result<void> {
        QV_TRY(r, read_(one));
        page.rows.push_back(std::move(r));
        const int n = one.column_count();
        QV_TRY(order, one.col_int(n - 2));
        QV_TRY(id, one.col_int(n - 1));
        last = ListKey{order, id};
        return {};
      }));
      if (page.rows.size() == ListPager::kPageRows) pager_.keep_anchor(index + 1, last);
    } else {
      // A search: the hits' keys, then their rows in one statement, put back in the keys'
      // order; a row gone since the keys were read is left out.
      QV_TRY(found, pager_.page(db, index, until));
      if (!found) return static_cast<const Row*>(nullptr);
      const std::vector<ListKey>& keys = *found;
      QV_TRY(st, db.prepare(q_->rows_in));
      for (std::size_t k = 0; k < ListPager::kPageRows; ++k) {
        const int param = static_cast<int>(k + 1);
        QV_CHECK(k < keys.size() ? st.bind(param, keys[k].id) : st.bind(param, std::nullopt));
      }
      std::vector<std::pair<Id, Row>> read;
      read.reserve(keys.size());
      QV_CHECK(st.each([&](Stmt& one) -> Result<void> {
        QV_TRY(r, read_(one));
        QV_TRY(id, one.col_int(one.column_count() - 1));
        read.emplace_back(id, std::move(r));
        return {};
      }));
      page.rows.reserve(read.size());
      for (const ListKey& k : keys)
        for (auto& [id, r] : read)
          if (id == k.id) {
            page.rows.push_back(std::move(r));
            break;
          }
    }
    std::erase_if(cache_.pages, [&](const Page& p) { return p.index == index; });
    cache_.pages.push_front(std::move(page));
    if (cache_.pages.size() > kCachedPages) cache_.pages.pop_back();
    if (at >= cache_.front().rows.size()) return fail("The list changed while it was read.");
    return &cache_.front().rows[at];
  }

  [[nodiscard]] std::size_t held_bytes() const {
    std::size_t n = pager_.held_bytes();
    for (const Page& p : cache_.pages) n += p.rows.capacity() * sizeof(Row) + row_extra(p.rows);
    return n;
  }

 private:
  struct Page {
    std::size_t index;
    std::vector<Row> rows;
  };
  struct Cache {
    std::deque<Page> pages;
    using iterator = typename std::deque<Page>::iterator;
    iterator begin() { return pages.begin(); }
    iterator end() { return pages.end(); }
    Page& front() { return pages.front(); }
    void clear() { pages.clear(); }
    void splice_front(iterator it) {
      Page p = std::move(*it);
      pages.erase(it);
      pages.push_front(std::move(p));
    }
  };
  static std::size_t row_extra(const std::vector<Row>& rows) {
    std::size_t n = 0;
    for (const Row& r : rows) n += heap_bytes(r);
    return n;
  }

  const PagedListQueries* q_;
  Reader read_;
  ListPager pager_;
  Cache cache_;
};

}  // namespace qv
