#pragma once
// Filling the lists' search indexes of a book written before them. On a large book this takes
// seconds, so it runs in slices, each its own transaction, off the drawing thread (IndexBuild,
// index_build.h): a kill at any moment leaves a book that opens and goes on from the last slice.
#include <cstddef>

#include "db/index_build.h"
#include "db/sqlite.h"

namespace qv {

// Creates every list's search index and triggers that are missing (in the caller's
// transaction), and the order indexes over tables without rows; a new search index over stored
// rows is left to fill, and the order indexes over stored rows to IndexBuild (index_build.h).
[[nodiscard]] Result<void> ensure_list_indexes(Db& db);

// How far the fill has come, 0..1 over the rows of every index still filling; 1 when none is.
[[nodiscard]] Result<double> search_index_progress(Db& db);

// Rows one slice indexes unless asked otherwise: a few tens of milliseconds.
inline constexpr std::size_t kIndexSliceRows = 5'000;

// Fills at most `row_budget` more rows (one slice of the first index still filling); the
// progress after it.
[[nodiscard]] Result<double> step_search_indexes(Db& db, std::size_t row_budget = kIndexSliceRows);

// Pages of FTS5's merging one step writes unless asked otherwise: the fill turns it off inside
// its slices and does it in steps between them. A step goes on to the end of the trigram it
// is merging, so one over a trigram nearly every row holds writes far more.
inline constexpr std::size_t kIndexMergePages = 32;

// One step of the merging of the first index still filling; whether there was any to do (the
// next slice waits until there is none, so the segments never pile up).
[[nodiscard]] Result<bool> merge_search_indexes(Db& db, std::size_t pages = kIndexMergePages);

// Slices (and merge steps) until every index is full.
[[nodiscard]] Result<void> finish_search_indexes(Db& db);

}  // namespace qv
