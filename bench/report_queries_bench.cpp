// The report queries and the invoice store's reads on the large book (book_generator.h):
// the dashboard, the cash and bank book, the largest customer's and supplier's ledgers,
// ageing and balances, the GST summaries and the documents of a month and of a year. The
// ledgers and the balances run beside their floors (the "_floor" benchmarks): the same result
// in plain SQL, their blocks of report_queries_floor.sql, run on the same connection in the
// same process.
#include <benchmark/benchmark.h>

#include <string>

#include "book_generator.h"
#include "book_or_skip.h"
#include "floor_blocks.h"
#include "db/aging.h"
#include "db/cash_book.h"
#include "db/dashboard.h"
#include "db/documents_in_range.h"
#include "db/gst_summary.h"
#include "db/invoices.h"
#include "db/ledger.h"

namespace qv {
namespace {

using bench::busiest;
using bench::floor_block;
using bench::kBusiestCustomer;
using bench::kBusiestSupplier;

// Runs the query once per iteration; a failed query stops the benchmark with its error.
template <class F>
void run(benchmark::State& state, F&& query) {
  // A null book ends the benchmark before the loop, so no query runs.
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  for (auto _ : state) {
    // The query's result must convert to false on failure and carry error() as a string, which is
    // what every caller's lambda returns here.
    auto r = query(*db);
    if (!r) {
      // Returning right after the skip leaves the state loop at once, which the library expects
      // once an error is reported.
      state.SkipWithError(r.error().c_str());
      return;
    }
    // Keeps the result in use so the compiler cannot drop the query's work as dead code.
    benchmark::DoNotOptimize(r);
  }
}

// The book's last month and its last (calendar) year.
constexpr const char* kMonthFrom = "2025-12-01";
constexpr const char* kMonthTo = "2025-12-31";
// Month and year end on the same day, so each month case against its year case differs only in its
// start, one month against twelve.
constexpr const char* kYearFrom = "2025-01-01";
constexpr const char* kYearTo = "2025-12-31";

void BM_dashboard_stats(benchmark::State& s) { run(s, [](Db& db) { return dashboard_stats(db); }); }
void BM_dashboard_chart(benchmark::State& s) {
  // The argument is registered as 6 below and narrowed to the unsigned width the chart takes.
  const auto months = static_cast<uint32_t>(s.range(0));
  run(s, [&](Db& db) { return dashboard_chart(db, months); });
}
// The lambda captures the state by reference to read its argument, 12 as registered below, on
// every call.
void BM_low_stock_products(benchmark::State& s) { run(s, [&](Db& db) { return low_stock_products(db, s.range(0)); }); }
// The argument is passed through unchanged; it is registered as -1 below.
void BM_recent_invoices(benchmark::State& s) { run(s, [&](Db& db) { return recent_invoices(db, s.range(0)); }); }

void BM_cash_bank_book_month(benchmark::State& s) {
  // The two month cases differ only in the last argument, an empty string here and "Cash" below,
  // over the same dates.
  run(s, [](Db& db) { return cash_bank_book(db, kMonthFrom, kMonthTo, ""); });
}
void BM_cash_bank_book_month_cash(benchmark::State& s) {
  run(s, [](Db& db) { return cash_bank_book(db, kMonthFrom, kMonthTo, "Cash"); });
}
void BM_cash_bank_book_year(benchmark::State& s) {
  run(s, [](Db& db) { return cash_bank_book(db, kYearFrom, kYearTo, ""); });
}

void BM_party_ledger_customer(benchmark::State& s) {
  Db* db = bench::large_book_or_skip(s);
  if (db == nullptr) return;
  // The busiest customer is looked up once, before run starts its timed loop, so the lookup's cost
  // stays out of the measured time.
  const int64_t id = busiest(*db, kBusiestCustomer);
  // The id is captured by reference; it lives until run returns, so every iteration reads the same
  // party.
  run(s, [&](Db& d) { return party_ledger(d, id, true); });
}
void BM_party_ledger_supplier(benchmark::State& s) {
  Db* db = bench::large_book_or_skip(s);
  if (db == nullptr) return;
  const int64_t id = busiest(*db, kBusiestSupplier);
  // As above but for the busiest supplier, with the last flag false instead of true.
  run(s, [&](Db& d) { return party_ledger(d, id, false); });
}

// Runs the floor block of `name` to its end once per iteration.
void floor_of(benchmark::State& s, const std::string& name) {
  Db* db = bench::large_book_or_skip(s);
  if (db == nullptr) return;
  // An empty string means the block was not found, so the benchmark is skipped with the missing
  // name rather than timing an empty batch.
  const std::string sql = floor_block(*db, name);
  if (sql.empty()) return s.SkipWithError(("no floor block " + name).c_str());
  for (auto _ : s) {
    // The whole block runs as one batch each iteration; a failure skips with the database's error
    // and leaves the loop.
    if (auto done = db->exec_batch(sql); !done) return s.SkipWithError(done.error().c_str());
  }
}
// Each floor looks its block up under the name of the benchmark it stands beside, so the two must
// keep matching names.
void BM_party_ledger_customer_floor(benchmark::State& s) { floor_of(s, "BM_party_ledger_customer"); }
void BM_party_ledger_supplier_floor(benchmark::State& s) { floor_of(s, "BM_party_ledger_supplier"); }
void BM_customer_balances_floor(benchmark::State& s) { floor_of(s, "BM_customer_balances"); }
void BM_supplier_balances_floor(benchmark::State& s) { floor_of(s, "BM_supplier_balances"); }

void BM_receivables_aging(benchmark::State& s) { run(s, [](Db& db) { return receivables_aging(db); }); }
void BM_payables_aging(benchmark::State& s) { run(s, [](Db& db) { return payables_aging(db); }); }
void BM_customer_balances(benchmark::State& s) { run(s, [](Db& db) { return customer_balances(db); }); }
void BM_supplier_balances(benchmark::State& s) { run(s, [](Db& db) { return supplier_balances(db); }); }

void BM_period_summary_month(benchmark::State& s) {
  run(s, [](Db& db) { return period_summary(db, kMonthFrom, kMonthTo); });
}
void BM_period_summary_year(benchmark::State& s) {
  run(s, [](Db& db) { return period_summary(db, kYearFrom, kYearTo); });
}
void BM_hsn_summary_sales_month(benchmark::State& s) {
  run(s, [](Db& db) { return hsn_summary(db, kMonthFrom, kMonthTo, true); });
}
void BM_hsn_summary_sales_year(benchmark::State& s) {
  run(s, [](Db& db) { return hsn_summary(db, kYearFrom, kYearTo, true); });
}

void BM_invoices_in_range_month(benchmark::State& s) {
  run(s, [](Db& db) { return invoices_in_range(db, kMonthFrom, kMonthTo, true); });
}
void BM_invoices_in_range_year(benchmark::State& s) {
  run(s, [](Db& db) { return invoices_in_range(db, kYearFrom, kYearTo, true); });
}
void BM_purchase_bills_in_range_year(benchmark::State& s) {
  run(s, [](Db& db) { return purchase_bills_in_range(db, kYearFrom, kYearTo, true); });
}

void BM_list_invoices_all(benchmark::State& s) { run(s, [](Db& db) { return list_invoices(db, ""); }); }
void BM_list_invoices_search(benchmark::State& s) {
  run(s, [](Db& db) { return list_invoices(db, "Party 0042"); });
}
// A different invoice each time, spread over the whole book.
void BM_get_invoice(benchmark::State& s) {
  // The counter lives outside the loop and grows by one per call, so each iteration asks for a
  // different id.
  int64_t n = 0;
  // Ids come out as 1, 7920, 15839 and so on; 7919 shares no factor with 100,000, so 100,000 calls
  // visit every id from 1 to 100,000 once before any repeats.
  run(s, [&](Db& db) { return get_invoice(db, 1 + (n++ * 7919) % 100'000); });
}

// Every case reports in milliseconds; each floor is registered right after its benchmark, so the
// pair run one after the other.
BENCHMARK(BM_dashboard_stats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dashboard_chart)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_low_stock_products)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_recent_invoices)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cash_bank_book_month)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cash_bank_book_month_cash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cash_bank_book_year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_party_ledger_customer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_party_ledger_customer_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_party_ledger_supplier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_party_ledger_supplier_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_receivables_aging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_payables_aging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_customer_balances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_customer_balances_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_supplier_balances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_supplier_balances_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_period_summary_month)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_period_summary_year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hsn_summary_sales_month)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hsn_summary_sales_year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_invoices_in_range_month)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_invoices_in_range_year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_purchase_bills_in_range_year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_list_invoices_all)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_list_invoices_search)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_invoice)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
