// The Cash / Bank book, Expenses and Party ledger screens on the large book (book_generator.h):
// each screen's reload beside the queries it runs, and one frame of each with its longest list
// in view. The screens add their bookkeeping to the queries and draw only the rows in view.
#include <benchmark/benchmark.h>

#include <string>

#include "book_generator.h"
#include "book_or_skip.h"
#include "db/aging.h"
#include "db/cash_book.h"
#include "db/expenses.h"
#include "headless_frames.h"
#include "platform/dates.h"
#include "ui/cash_book/cash_book.h"
#include "ui/expenses/expenses.h"
#include "ui/outstanding/outstanding.h"

namespace qv {
namespace {

// The book's last calendar year.
constexpr const char* kYearFrom = "2025-01-01";
// Both bounds are inclusive dates given as text, passed straight to the queries and parsed for the
// screens, so every benchmark here covers the same year.
constexpr const char* kYearTo = "2025-12-31";

// A Cash / Bank book screen set to the year the query benchmark passes, so the reload and the
// frame read the same rows that BM_CashBookQuery reads.
CashBookScreen year_cash_book() {
  CashBookScreen s;
  // The constants are well-formed dates, so the parse result is read without a check.
  s.from = *parse_ymd(kYearFrom);
  s.to = *parse_ymd(kYearTo);
  return s;
}

void BM_CashBookQuery(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  // DoNotOptimize keeps each returned book live, so the compiler cannot drop the call as unused.
  for (auto _ : state) benchmark::DoNotOptimize(cash_bank_book(*db, kYearFrom, kYearTo, ""));
}
BENCHMARK(BM_CashBookQuery)->Unit(benchmark::kMillisecond);

void BM_CashBookReload(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  CashBookScreen s = year_cash_book();
  // The one screen is reused across iterations; only the last reload's error and row count are
  // reported below.
  for (auto _ : state) reload_cash_book(s, *db);
  // A reload leaves its failure in the screen's error instead of returning it, so the run is
  // marked skipped after timing when the last reload failed.
  if (!s.error.empty()) state.SkipWithError(s.error.c_str());
  state.counters["rows"] = static_cast<double>(s.book.rows.size());
}
BENCHMARK(BM_CashBookReload)->Unit(benchmark::kMillisecond);

void BM_CashBookFrame(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  CashBookScreen s = year_cash_book();
  // Loaded once and untimed, before the context exists, so the frames measure drawing the loaded
  // rows and not the read.
  reload_cash_book(s, *db);
  bench::HeadlessFrames frames;
  auto draw = [&](Ui& ui) { show_cash_book(s, ui, *db); };
  frames.measure(state, draw);
  state.counters["rows"] = static_cast<double>(s.book.rows.size());
}
BENCHMARK(BM_CashBookFrame)->Unit(benchmark::kMicrosecond);

void BM_ExpensesQuery(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  // The plain list call, set beside BM_ExpensesReload so the screen's own bookkeeping shows as the
  // difference.
  for (auto _ : state) benchmark::DoNotOptimize(list_expenses(*db, ""));
}
BENCHMARK(BM_ExpensesQuery)->Unit(benchmark::kMillisecond);

void BM_ExpensesReload(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  ExpensesScreen s;
  for (auto _ : state) reload_expenses(s, *db);
  if (!s.error.empty()) state.SkipWithError(s.error.c_str());
  state.counters["rows"] = static_cast<double>(s.list.size());
}
BENCHMARK(BM_ExpensesReload)->Unit(benchmark::kMillisecond);

void BM_ExpensesFrame(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  ExpensesScreen s;
  // As with the cash book, the list is loaded before any frame, so measure times only drawing.
  reload_expenses(s, *db);
  bench::HeadlessFrames frames;
  auto draw = [&](Ui& ui) { show_expenses(s, ui, *db); };
  frames.measure(state, draw);
  state.counters["rows"] = static_cast<double>(s.list.size());
}
BENCHMARK(BM_ExpensesFrame)->Unit(benchmark::kMicrosecond);

// The four reads of a ledger-screen reload, as plain calls.
void BM_OutstandingQueries(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  // All four reads run in each iteration, so their sum compares directly with one
  // BM_OutstandingReload.
  for (auto _ : state) {
    benchmark::DoNotOptimize(customer_balances(*db));
    benchmark::DoNotOptimize(supplier_balances(*db));
    benchmark::DoNotOptimize(receivables_aging(*db));
    benchmark::DoNotOptimize(payables_aging(*db));
  }
}
BENCHMARK(BM_OutstandingQueries)->Unit(benchmark::kMillisecond);

void BM_OutstandingReload(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  OutstandingScreen s;
  for (auto _ : state) reload_outstanding(s, *db);
  if (!s.error.empty()) state.SkipWithError(s.error.c_str());
  // The count is of the receivables aging rows alone.
  state.counters["aging_rows"] = static_cast<double>(s.receivables.rows.size());
}
BENCHMARK(BM_OutstandingReload)->Unit(benchmark::kMillisecond);

void BM_OutstandingFrame(benchmark::State& state, OutstandingTab tab) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  OutstandingScreen s;
  // The reload comes before the tab is chosen, so the chosen tab draws from data already loaded
  // and measure times frames of that tab only.
  reload_outstanding(s, *db);
  s.tab = tab;
  bench::HeadlessFrames frames;
  auto draw = [&](Ui& ui) { show_outstanding(s, ui, *db); };
  frames.measure(state, draw);
}
// Two runs of the same reload: one drawing the customer balances tab, one drawing the receivables
// aging tab.
BENCHMARK_CAPTURE(BM_OutstandingFrame, customers, OutstandingTab::Customers)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OutstandingFrame, receivables, OutstandingTab::Receivables)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
