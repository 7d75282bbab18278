/*
 * Creates, measures and fills the search index of every list layout returned by all_list_specs,
 * always in that order. Progress, slicing and merging all act on the first list whose fill is
 * under way and not finished, so only one index fills at a time. finish_search_indexes repeats
 * merge steps until none remain, then one slice, until progress reaches 1.
 */
#include "db/search_index_build.h"

#include "db/document_lists.h"
#include "db/invoice_list.h"

#include <algorithm>

namespace qv {

Result<void> ensure_list_indexes(Db& db) {
  for (const PagedListSpec* layout : all_list_specs()) QV_CHECK(ensure_search_index(db, *layout));
  return ensure_later_indexes(db);
}

Result<double> search_index_progress(Db& db) {
  IndexFill all;
  bool open = false;
  for (const PagedListSpec* layout : all_list_specs()) {
    QV_TRY(fill, list_index_fill(db, *layout));
    all.done += fill.done;
    all.total += fill.total;
    // A list whose fill equals a default IndexFill has no fill under way and does not keep the
    // fill open.
    open = open || (fill != IndexFill{} && !fill.finished);
  }
  if (!open) {
    // Every fill is over: their records go, and a later open has nothing to resume.
    if (all.total > 0) QV_CHECK(db.execute("DELETE FROM search_index_build"));
    return 1.0;
  }
  // 1 only once every index is full, though its last slice may still be to come.
  return std::min(0.999, static_cast<double>(all.done) / static_cast<double>(std::max<int64_t>(all.total, 1)));
}

Result<double> step_search_indexes(Db& db, std::size_t row_budget) {
  for (const PagedListSpec* layout : all_list_specs()) {
    QV_TRY(fill, list_index_fill(db, *layout));
    if (fill == IndexFill{} || fill.finished) continue;
    QV_CHECK(step_list_index(db, *layout, row_budget));
    break;
  }
  return search_index_progress(db);
}

Result<bool> merge_search_indexes(Db& db, std::size_t pages) {
  for (const PagedListSpec* layout : all_list_specs()) {
    QV_TRY(fill, list_index_fill(db, *layout));
    if (fill == IndexFill{} || fill.finished) continue;
    return merge_list_index(db, *layout, pages);
  }
  return false;
}

Result<void> finish_search_indexes(Db& db) {
  for (;;) {
    for (;;) {
      QV_TRY(merged, merge_search_indexes(db, 1'000));
      if (!merged) break;
    }
    QV_TRY(progress, step_search_indexes(db, 50'000));
    if (progress >= 1.0) return {};
  }
}

}  // namespace qv
