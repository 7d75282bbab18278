// The invoice list on the large book (102,000 invoices) and the million book (1,020,000),
// each step beside its floor, the same reads written directly in SQL and run in the same
// process on the same connection:
// - open: the list made for no search and its first screenful of rows read (floor: SELECT
//   COUNT(*) and the first page of the same columns in plain SQL);
// - middle: on a list just opened (untimed, so no page of it is kept yet), the screenful at
//   its middle read, as a drag of the scroll bar does (floor: the same page by OFFSET in plain
//   SQL);
// - typing "Party 0042" one key at a time: each prefix's list made and its first screenful
//   read (a search that walks takes its first step when made) (floor: the page of the prefix's
//   LIKE in plain SQL, through the order index);
// and the memory the list holds after a screenful at the start, the middle and the end.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "book_generator.h"
#include "book_or_skip.h"
#include "list_steps.h"
#include "db/invoice_list.h"

namespace qv {
namespace {

using bench::kScreenRows;
using bench::run_sql;
using bench::screenful;



#define QV_COLUMNS                                                                                   \
  "SELECT id, invoice_no, invoice_date, customer_name, inter_state, status, grand_total, "          \
  "(SELECT COALESCE(SUM(amount), 0) FROM payment_allocations WHERE doc_kind = 'invoice' AND doc_id = " \
  "invoices.id) FROM invoices "
#define QV_ORDER " ORDER BY " QV_INVOICE_ORDER_KEY " DESC, id DESC "



void BM_InvoiceListOpen(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  for (auto _ : state) {
    InvoiceList list = invoice_list("");
    if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
    if (!screenful(state, *db, list, 0)) return;
  }
}
void BM_InvoiceListOpenFloor(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  for (auto _ : state) {
    if (!run_sql(state, db->prepare("SELECT COUNT(*) FROM invoices"))) return;
    if (!run_sql(state, db->prepare(QV_COLUMNS QV_ORDER "LIMIT 60"))) return;
  }
}

void BM_InvoiceListMiddle(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  for (auto _ : state) {
    state.PauseTiming();
    InvoiceList list = invoice_list("");
    if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
    state.ResumeTiming();
    if (!screenful(state, *db, list, list.size() / 2)) return;
  }
}
void BM_InvoiceListMiddleFloor(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  auto n = db->query_int("SELECT COUNT(*) FROM invoices");
  if (!n) return state.SkipWithError(n.error().c_str());
  for (auto _ : state) {
    if (!run_sql(state, db->prepare(QV_COLUMNS QV_ORDER "LIMIT 60 OFFSET ?1", *n / 2 / 60 * 60))) return;
  }
}

// One key of "Party 0042": the prefix of `keys` characters.
void BM_InvoiceListTyping(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const std::string search = std::string("Party 0042").substr(0, static_cast<std::size_t>(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state) {
    InvoiceList list = invoice_list(search);
    if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
    if (!screenful(state, *db, list, 0)) return;
    rows = list.size();
  }
  state.SetLabel("\"" + search + "\"");
  state.counters["rows_found"] = static_cast<double>(rows);
}
void BM_InvoiceListTypingFloor(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const std::string search = std::string("Party 0042").substr(0, static_cast<std::size_t>(state.range(0)));
  const std::string pattern = "%" + search + "%";
  for (auto _ : state) {
    if (!run_sql(state,
                 db->prepare(QV_COLUMNS "WHERE invoice_no LIKE ?1 OR customer_name LIKE ?1 OR customer_gstin LIKE ?1"
                                       QV_ORDER "LIMIT 60",
                             pattern)))
      return;
  }
  state.SetLabel("\"" + search + "\"");
}

// What the list holds once screenfuls at its start, middle and end were read (the heap in
// use before it was made and after, and the list's own count of its bytes).
void BM_InvoiceListMemory(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  double heap = 0, held = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    {
      InvoiceList list = invoice_list("");
      if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
      for (std::size_t at : {std::size_t{0}, list.size() / 2, list.size() - kScreenRows})
        if (!screenful(state, *db, list, at)) return;
      for (std::size_t at = 0; at < 200 * 60; at += 60)  // and a long scroll from the top
        if (!screenful(state, *db, list, at)) return;
      heap = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
      held = static_cast<double>(list.held_bytes());
    }
  }
  state.counters["heap_MB"] = heap / 1e6;
  state.counters["held_MB"] = held / 1e6;
}

#undef QV_ORDER
#undef QV_COLUMNS

#define QV_BOTH(fn, unit)                                                     \
  BENCHMARK_CAPTURE(fn, 100k, false)->Unit(benchmark::unit);                  \
  BENCHMARK_CAPTURE(fn, 1M, true)->Unit(benchmark::unit)

QV_BOTH(BM_InvoiceListOpen, kMillisecond);
QV_BOTH(BM_InvoiceListOpenFloor, kMillisecond);
QV_BOTH(BM_InvoiceListMiddle, kMillisecond);
QV_BOTH(BM_InvoiceListMiddleFloor, kMillisecond);
BENCHMARK_CAPTURE(BM_InvoiceListTyping, 100k, false)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InvoiceListTypingFloor, 100k, false)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InvoiceListTyping, 1M, true)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InvoiceListTypingFloor, 1M, true)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InvoiceListMemory, 100k, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_InvoiceListMemory, 1M, true)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qv
