// Every paged list beside invoices (bills, quotations, challans, recurring templates, notes,
// purchase orders, payments, expenses) on the large book and, when asked (QV_BENCH_MILLION=1),
// on the million book, each step beside its floor run in the same process on the same
// connection, written in plain SQL from the list's own description:
// - open: what a visit waits for: the list for no search, its first screenful and the masters
//   the screen reads with it (customers, suppliers, products, the business), and for the
//   expenses the list's total (floor: COUNT(*), the first 60 rows in the list's order, the
//   masters' rows and the SUM, in plain SQL);
// - middle: on a list just opened (untimed), the screenful at its middle (floor: the same page
//   by OFFSET);
// - each key of "P", "Pa", "Par", "Party 0042": the prefix's list made and its first screenful
//   read (floor: the cheaper of the two plain queries that yield its first 60 hits in the
//   list's order: the LIKE read down the order, or, for a key of three characters or more,
//   the trigram index's MATCH of the key rechecked by the LIKE and sorted);
// - memory: what the list holds after screenfuls at the start, middle and end and a long scroll.
// - the expenses' sum beside their count, for no search and each key (floor: the plain SUM
//   over the same rows, the cheaper of the two queries as for a key).
// Every step warms up first: a list and its floor read the same pages, and on the million book
// whichever ran first would otherwise pay alone for reading them from the disk.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "book_generator.h"
#include "book_or_skip.h"
#include "list_steps.h"
#include "db/business_store.h"
#include "db/document_lists.h"
#include "db/parties.h"
#include "db/products.h"

namespace qv {
namespace {

using bench::kScreenRows;
using bench::run_sql;

// A floor's rows read as a list must read them: every column's value taken, so the texts and
// numbers it shows are decoded (run_sql takes the first column alone, which lets SQLite skip
// decoding the rest of each record).
bool read_rows(benchmark::State& state, Result<Stmt> st) {
  if (!st) {
    state.SkipWithError(st.error().c_str());
    return false;
  }
  auto done = st->each([](Stmt& row) -> Result<void> {
    sqlite3_stmt* raw = row.raw();
    for (int c = 0, n = sqlite3_column_count(raw); c < n; ++c) {
      if (sqlite3_column_type(raw, c) == SQLITE_TEXT) {
        benchmark::DoNotOptimize(sqlite3_column_text(raw, c));
        benchmark::DoNotOptimize(sqlite3_column_bytes(raw, c));
      } else {
        benchmark::DoNotOptimize(sqlite3_column_double(raw, c));
      }
    }
    return {};
  });
  if (!done) state.SkipWithError(done.error().c_str());
  return static_cast<bool>(done);
}
using bench::screenful;

constexpr int kKeys[] = {1, 2, 3, 10};   // "P", "Pa", "Par", "Party 0042"

// The masters a list's screen reads beside its list when it is visited.
enum Master : unsigned { kCustomers = 1, kSuppliers = 2, kProducts = 4, kBusiness = 8 };

// One list: how it is made, its description (all_list_specs() order) and its screen's masters.
template <class Row>
struct Kind {
  PagedList<Row> (*make)(std::string);
  std::size_t layout;
  unsigned masters = 0;
};
const Kind<PurchaseBillListRow> kBills{&purchase_bill_list, 1, kSuppliers | kProducts | kBusiness};
const Kind<QuotationListRow> kQuotations{&quotation_list, 2, kCustomers | kProducts | kBusiness};
const Kind<ChallanListRow> kChallans{&challan_list, 3, kCustomers | kProducts | kBusiness};
const Kind<RecurringListRow> kRecurring{&recurring_list, 4, kCustomers | kProducts | kBusiness};
const Kind<NoteListRow> kNotes{&note_list, 5, kCustomers | kSuppliers | kProducts | kBusiness};
const Kind<PurchaseOrderListRow> kOrders{&purchase_order_list, 6, kSuppliers | kProducts | kBusiness};
const Kind<PaymentListRow> kPayments{&payment_list, 7, kCustomers | kSuppliers};
const Kind<ExpenseListRow> kExpenses{&expense_list, 8};

// The masters read as the screen reads them.
bool read_masters(benchmark::State& state, Db& db, unsigned masters) {
  auto check = [&](const auto& r) {
    if (!r) state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r);
    return static_cast<bool>(r);
  };
  if ((masters & kCustomers) && !check(list_customers(db, ""))) return false;
  if ((masters & kSuppliers) && !check(list_suppliers(db, ""))) return false;
  if ((masters & kProducts) && !check(list_products(db, ""))) return false;
  if ((masters & kBusiness) && !check(get_business(db))) return false;
  return true;
}
// The same rows in plain SQL, every column read.
bool read_masters_floor(benchmark::State& state, Db& db, unsigned masters);


const PagedListSpec& spec_of(std::size_t i) { return *all_list_specs().at(i); }

std::string search_of(int keys) { return std::string("Party 0042").substr(0, static_cast<std::size_t>(keys)); }



bool read_masters_floor(benchmark::State& state, Db& db, unsigned masters) {
  const std::string parties = " WHERE name LIKE ?1 OR gstin LIKE ?1 OR phone LIKE ?1 OR city LIKE ?1 ORDER BY name "
                              "COLLATE NOCASE";
  if ((masters & kCustomers) && !read_rows(state, db.prepare("SELECT * FROM customers" + parties, "%%"))) return false;
  if ((masters & kSuppliers) && !read_rows(state, db.prepare("SELECT * FROM suppliers" + parties, "%%"))) return false;
  if ((masters & kProducts) &&
      !read_rows(state, db.prepare("SELECT * FROM products WHERE name LIKE ?1 OR hsn_sac LIKE ?1 OR description LIKE ?1 "
                                   "OR COALESCE(barcode,'') LIKE ?1 ORDER BY name COLLATE NOCASE",
                                   "%%")))
    return false;
  if ((masters & kBusiness) && !read_rows(state, db.prepare("SELECT * FROM business WHERE id = 1"))) return false;
  return true;
}

template <class Row>
void open_list(benchmark::State& state, const Kind<Row>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  for (auto _ : state) {
    auto list = kind->make("");
    if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
    if (!screenful(state, *db, list, 0)) return;
    benchmark::DoNotOptimize(list.sum());
    if (!read_masters(state, *db, kind->masters)) return;
  }
}
template <class Row>
void open_floor(benchmark::State& state, const Kind<Row>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const PagedListSpec& s = spec_of(kind->layout);
  const std::string count = "SELECT COUNT(*) FROM " + s.table;
  const std::string page = "SELECT " + s.row + " FROM " + s.table + " " + list_order(s) + " LIMIT 60";
  const std::string sum = s.summed.empty() ? "" : "SELECT SUM(" + s.summed + ") FROM " + s.table;
  for (auto _ : state) {
    if (!run_sql(state, db->prepare(count)) || !read_rows(state, db->prepare(page))) return;
    if (!sum.empty() && !run_sql(state, db->prepare(sum))) return;
    if (!read_masters_floor(state, *db, kind->masters)) return;
  }
}

template <class Row>
void middle(benchmark::State& state, const Kind<Row>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = kind->make("");
    if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
    state.ResumeTiming();
    if (!screenful(state, *db, list, list.size() / 2)) return;
  }
}
template <class Row>
void middle_floor(benchmark::State& state, const Kind<Row>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const PagedListSpec& s = spec_of(kind->layout);
  auto n = db->query_int("SELECT COUNT(*) FROM " + s.table);
  if (!n) return state.SkipWithError(n.error().c_str());
  const std::string page = "SELECT " + s.row + " FROM " + s.table + " " + list_order(s) + " LIMIT 60 OFFSET ?1";
  for (auto _ : state) {
    if (!read_rows(state, db->prepare(page, *n / 2 / 60 * 60))) return;
  }
}

template <class Row>
void typing(benchmark::State& state, const Kind<Row>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const std::string search = search_of(static_cast<int>(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state) {
    auto list = kind->make(search);
    if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
    if (!screenful(state, *db, list, 0)) return;
    rows = list.size();
  }
  state.SetLabel("\"" + search + "\"");
  state.counters["rows_found"] = static_cast<double>(rows);
}
// Times the cheaper of the two plain queries that serve a search: `select` over the rows the
// LIKE finds on ?1 (read in the list's order, `tail` after the condition), or over the
// trigram index's MATCH of the whole search (?2) rechecked by the same LIKE. The index is only
// tried for a search of three characters or more; the cheaper is judged on a few untimed runs.
void time_search_floor(benchmark::State& state, Db& db, const PagedListSpec& s, const std::string& search,
                       const std::string& select, const std::string& tail) {
  const std::string like = "%" + search + "%", match = "\"" + search + "\"";
  const std::string walk = select + " FROM " + s.table + " WHERE " + list_search_condition(s, "?1") + tail;
  const std::string indexed = select + " FROM " + s.table + " WHERE id IN (SELECT rowid FROM " + s.search_index +
                              " WHERE " + s.search_index + " MATCH ?2) AND " + list_search_condition(s, "?1") + tail;
  auto run = [&](const std::string& sql) {
    return sql == walk ? read_rows(state, db.prepare(sql, like)) : read_rows(state, db.prepare(sql, like, match));
  };
  std::string chosen = walk;
  if (search.size() >= 3) {
    auto cost = [&](const std::string& sql) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 3; ++i)
        if (!run(sql)) return std::chrono::steady_clock::duration::max();
      return std::chrono::steady_clock::now() - start;
    };
    if (cost(indexed) < cost(walk)) chosen = indexed;
  }
  for (auto _ : state) {
    if (!run(chosen)) return;
  }
  state.SetLabel("\"" + search + "\" " + (chosen == walk ? "LIKE walk" : "trigram MATCH"));
}

template <class Row>
void typing_floor(benchmark::State& state, const Kind<Row>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const PagedListSpec& s = spec_of(kind->layout);
  time_search_floor(state, *db, s, search_of(static_cast<int>(state.range(0))), "SELECT " + s.row,
                    " " + list_order(s) + " LIMIT 60");
}

// The expenses' sum beside their count for the search (an empty one sums every expense), as
// the list adds it up: opened, then walked and counted to the end in steps no deadline cuts;
// floor: the plain SUM over the same rows.
void expense_total(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const std::string search = state.range(0) == 0 ? "" : search_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto list = expense_list(search);
    if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
    while (!list.complete() && !list.total()) {
      auto step = list.size() >= 1'000 ? list.count_ahead(*db, ListPager::kWalkBudget)
                                       : list.advance(*db, ListPager::kWalkBudget);
      if (!step) return state.SkipWithError(step.error().c_str());
    }
    benchmark::DoNotOptimize(list.sum());
  }
  state.SetLabel("\"" + search + "\"");
}
void expense_total_floor(benchmark::State& state, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const PagedListSpec& s = spec_of(kExpenses.layout);
  const std::string search = state.range(0) == 0 ? "" : search_of(static_cast<int>(state.range(0)));
  if (!search.empty()) return time_search_floor(state, *db, s, search, "SELECT COALESCE(SUM(total), 0)", "");
  for (auto _ : state) {
    if (!run_sql(state, db->prepare("SELECT COALESCE(SUM(total), 0) FROM " + s.table))) return;
  }
  state.SetLabel("\"\"");
}

template <class Row>
void memory(benchmark::State& state, const Kind<Row>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  double heap = 0, held = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    {
      auto list = kind->make("");
      if (auto opened = list.open(*db); !opened) return state.SkipWithError(opened.error().c_str());
      const std::size_t last = list.size() > kScreenRows ? list.size() - kScreenRows : 0;
      for (std::size_t at : {std::size_t{0}, list.size() / 2, last})
        if (!screenful(state, *db, list, at)) return;
      for (std::size_t at = 0; at < std::min<std::size_t>(list.size(), 200 * 60); at += 60)
        if (!screenful(state, *db, list, at)) return;
      heap = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
      held = static_cast<double>(list.held_bytes());
    }
  }
  state.counters["heap_MB"] = heap / 1e6;
  state.counters["held_MB"] = held / 1e6;
}

constexpr double kWarmUpSeconds = 0.1;

// Registers every step of one list at both sizes.
template <class Row>
int register_list(const char* name, const Kind<Row>* kind) {
  for (const bool million : {false, true}) {
    const std::string size = million ? "/1M" : "/100k";
    const std::string base = std::string("BM_") + name;
    auto add = [&](const char* step, auto fn) {
      return benchmark::RegisterBenchmark((base + step + size).c_str(), fn, kind, million)
          ->Unit(benchmark::kMillisecond)
          ->MinWarmUpTime(kWarmUpSeconds);
    };
    add("Open", open_list<Row>);
    add("OpenFloor", open_floor<Row>);
    add("Middle", middle<Row>);
    add("MiddleFloor", middle_floor<Row>);
    auto* keys = add("Typing", typing<Row>);
    auto* floor = add("TypingFloor", typing_floor<Row>);
    for (const int k : kKeys) {
      keys->Arg(k);
      floor->Arg(k);
    }
    // One pass: what it holds, not how long it takes.
    benchmark::RegisterBenchmark((base + "Memory" + size).c_str(), memory<Row>, kind, million)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return 0;
}

int register_expense_total() {
  for (const bool million : {false, true}) {
    const std::string size = million ? "/1M" : "/100k";
    auto* total = benchmark::RegisterBenchmark(("BM_ExpenseListTotal" + size).c_str(), expense_total, million);
    auto* floor =
        benchmark::RegisterBenchmark(("BM_ExpenseListTotalFloor" + size).c_str(), expense_total_floor, million);
    for (auto* b : {total, floor}) {
      b->Arg(0);
      for (const int k : kKeys) b->Arg(k);
      b->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds);
    }
  }
  return 0;
}

[[maybe_unused]] const int kRegistered = register_list("PurchaseBillList", &kBills) +
                                         register_list("QuotationList", &kQuotations) +
                                         register_list("ChallanList", &kChallans) +
                                         register_list("RecurringList", &kRecurring) +
                                         register_list("NoteList", &kNotes) +
                                         register_list("PurchaseOrderList", &kOrders) +
                                         register_list("PaymentList", &kPayments) +
                                         register_list("ExpenseList", &kExpenses) + register_expense_total();

}  // namespace
}  // namespace qv
