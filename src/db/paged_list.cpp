#include "db/paged_list.h"

#include <algorithm>
#include <limits>

namespace qv {
namespace {

// Before every row of the list.
constexpr ListKey kTop{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};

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

bool before(const ListKey& a, const ListKey& b) { return a.order != b.order ? a.order > b.order : a.id > b.id; }

}  // namespace

Result<void> ListPager::open(Db& db) {
  anchors_.clear();
  matches_.clear();
  kept_.clear();
  walk_anchors_.clear();
  tail_.clear();
  cursor_ = kTop;
  walk_done_ = false;
  found_ = count_ = 0;
  pattern_ = "%" + search_ + "%";

  if (search_.empty()) {
    mode_ = Mode::All;
    QV_TRY(n, db.query_int(q_->count));
    count_ = static_cast<std::size_t>(std::max<int64_t>(0, n));
    return {};
  }
  std::size_t chars = 0;
  const std::string literal = longest_literal(search_, chars);
  if (chars >= 3) {
    QV_TRY(asked, narrowed(db, literal));
    const std::string match = phrase(asked);
    const auto limit = static_cast<int64_t>(match_limit_ + 1);
    QV_TRY(candidates, db.query_int(q_->candidates, match, limit));
    if (candidates <= static_cast<int64_t>(match_limit_)) {
      QV_TRY(st, db.prepare(q_->matches, match, pattern_, limit));
      QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
        QV_TRY(hit, row.col_int(2));
        if (hit == 0) return {};
        QV_TRY(key, read_key(row, 1, 0));
        matches_.push_back(key);
        return {};
      }));
      mode_ = Mode::Matches;
      std::sort(matches_.begin(), matches_.end(), before);
      return {};
    }
  }
  mode_ = Mode::Walk;
  walk_anchors_.push_back(kTop);
  return walk(db, first_step_, kPageRows);
}

Result<std::string> ListPager::narrowed(Db& db, const std::string& literal) {
  // Where each character starts, and one past the last.
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < literal.size(); ++i)
    if ((static_cast<unsigned char>(literal[i]) & 0xC0) != 0x80) at.push_back(i);
  at.push_back(literal.size());
  const std::size_t trigrams = at.size() - 3;  // three characters or more: at least one
  if (trigrams == 1) return literal;

  QV_TRY(newest, db.query_int(q_->newest));
  const int64_t above = newest - static_cast<int64_t>(kSampleRows);
  QV_TRY(sample, db.query_int(q_->since, above));
  QV_TRY(holding, db.prepare(q_->holding));
  auto common = [&](std::size_t k) -> Result<bool> {
    sqlite3_reset(holding.raw());
    QV_CHECK(holding.bind(1, phrase(std::string_view(literal).substr(at[k], at[k + 3] - at[k]))));
    QV_CHECK(holding.bind(2, above));
    QV_TRY(found, holding.step());
    if (!found) return fail(kNoRows);
    QV_TRY(n, holding.col_int(0));
    return sample > 0 && 2 * n >= sample;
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
    case Mode::Walk: return found_;
  }
  return 0;
}

Result<void> ListPager::advance(Db& db, std::size_t budget) { return walk(db, budget, kStepHits); }

Result<void> ListPager::walk(Db& db, std::size_t budget, std::size_t enough) {
  if (mode_ != Mode::Walk || walk_done_ || budget == 0) return {};
  QV_TRY(st, db.prepare(q_->walk, cursor_.order, cursor_.id, static_cast<int64_t>(budget), pattern_));
  std::size_t seen = 0, hits = 0;
  // A step ends at its budget, or once it found enough hits (past the thousand the count
  // line shows), so a search that matches nearly every row reads only what it needs.
  while (hits < enough) {
    QV_TRY(more, st.step());
    if (!more) break;
    ++seen;
    QV_TRY(key, read_key(st, 0, 1));
    cursor_ = key;
    QV_TRY(hit, st.col_int(2));
    if (hit == 0) continue;
    ++hits;
    if (kept_.size() < kept_hits_) kept_.push_back(key);
    tail_.push_back(key);
    ++found_;
    if (tail_.size() == kPageRows) {
      walk_anchors_.push_back(key);
      tail_.clear();
    }
  }
  if (hits < enough && seen < budget) walk_done_ = true;
  return {};
}

Result<std::vector<ListKey>> ListPager::walk_page(Db& db, ListKey from, std::size_t want) {
  QV_TRY(st, db.prepare(q_->walk, from.order, from.id, std::numeric_limits<int64_t>::max(), pattern_));
  std::vector<ListKey> out;
  while (out.size() < want) {
    QV_TRY(more, st.step());
    if (!more) break;
    QV_TRY(hit, st.col_int(2));
    if (hit == 0) continue;
    QV_TRY(key, read_key(st, 0, 1));
    out.push_back(key);
  }
  return out;
}

Result<std::vector<ListKey>> ListPager::page(Db& db, std::size_t index) {
  const std::size_t first = index * kPageRows;
  if (first >= rows()) return std::vector<ListKey>{};
  switch (mode_) {
    case Mode::Matches: return page_of(matches_, first, kPageRows);
    case Mode::Walk: {
      if (first < kept_.size()) return page_of(kept_, first, kPageRows);
      const std::size_t full_pages = walk_anchors_.size() - 1;
      if (index == full_pages) return tail_;
      // A page the walk has passed: its hits lie between its anchor and the next one.
      return walk_page(db, walk_anchors_[index], kPageRows);
    }
    case Mode::All: break;
  }
  ListKey from = kTop;
  if (index > 0) {
    if (auto it = anchors_.find(index); it != anchors_.end()) {
      from = it->second;
    } else {
      QV_TRY(st, db.prepare(q_->at, static_cast<int64_t>(first - 1)));
      QV_TRY(found, st.step());
      if (!found) return std::vector<ListKey>{};  // rows went since the count
      QV_TRY(key, read_key(st, 0, 1));
      from = key;
    }
  }
  QV_TRY(st, db.prepare(q_->after, from.order, from.id, static_cast<int64_t>(kPageRows)));
  QV_TRY(keys, st.collect<ListKey>([](const Stmt& row) { return read_key(row, 0, 1); }));
  // Anchors let the next page follow by keyset; a long scroll keeps only the recent ones.
  if (anchors_.size() > 4096) anchors_.clear();
  if (keys.size() == kPageRows) anchors_[index + 1] = keys.back();
  return keys;
}

std::size_t ListPager::held_bytes() const {
  return search_.capacity() + pattern_.capacity() + anchors_.size() * (sizeof(ListKey) + 32) +
         (matches_.capacity() + kept_.capacity() + walk_anchors_.capacity() + tail_.capacity()) * sizeof(ListKey);
}

}  // namespace qv
