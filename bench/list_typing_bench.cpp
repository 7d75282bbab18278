// Typing into each list as a user does, one key a frame, through the whole screen: the key's
// frame holds the screen's reload for the search (the walk's first step), the list page and
// the walk and count between frames; the frames after it go on until the walk and the count
// end (the window stops asking to draw again). On the large book and, when asked
// (QV_BENCH_MILLION=1), the million book. Each run types "P", "Pa", "Par", "Party 0",
// "Party 00", "Party 004", "Party 0042" into a screen whose search was the key before; the
// time is the key's frame, `after_max_ms` the longest frame after it, `key_max_ms` the
// longest key frame over every run, `frames` how many frames the walk and count took; the
// `cpu` counters are the same frames in the thread's own CPU time, which a machine busy with
// other work does not stretch as it stretches the wall clock.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <type_traits>

#include "book_or_skip.h"
#include "headless_frames.h"
#include "ui/challans/challans.h"
#include "ui/expenses/expenses.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/notes/notes_screen.h"
#include "ui/payments/payments.h"
#include "ui/purchase_orders/purchase_orders_screen.h"
#include "ui/purchases/purchases_screen.h"
#include "ui/quotations/quotations.h"
#include "ui/recurring/recurring_screen.h"

namespace qv {
namespace {

const char* const kKeys[] = {"", "P", "Pa", "Par", "Party 0", "Party 00", "Party 004", "Party 0042"};
constexpr int kMostFrames = 20'000;  // a walk that never ends fails the run rather than hang it

// A list screen: its reload for a changed search (what the search row's change runs) and its
// frame.
template <class Screen>
struct TypedScreen {
  void (*reload)(Screen&, Db&);
  void (*show)(Screen&, Ui&, Db&);
};

// Wall and thread CPU milliseconds since a start.
struct Stopwatch {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = thread_cpu_ms();
  static double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  [[nodiscard]] double wall_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
  }
  [[nodiscard]] double cpu_ms() const { return thread_cpu_ms() - cpu; }
};
struct Longest {
  double wall = 0, cpu = 0;
  void take(const Stopwatch& w) {
    wall = std::max(wall, w.wall_ms());
    cpu = std::max(cpu, w.cpu_ms());
  }
  void take(const Longest& l) {
    wall = std::max(wall, l.wall);
    cpu = std::max(cpu, l.cpu);
  }
};

template <class Screen>
void typing(benchmark::State& state, const TypedScreen<Screen>* kind, bool million) {
  Db* db = bench::book_or_skip(state, million);
  if (!db) return;
  const auto key = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<Screen> screen;
  if constexpr (std::is_constructible_v<Screen, Db&>) {
    screen = std::make_unique<Screen>(*db);
  } else {
    screen = std::make_unique<Screen>();
    kind->reload(*screen, *db);
  }
  bench::HeadlessFrames frames;
  auto draw = [&](Ui& ui) { kind->show(*screen, ui, *db); };
  // Runs frames until the window stops asking for the next at once; the longest of them.
  auto settle = [&](int& count) {
    Longest longest;
    for (count = 0; count < kMostFrames; ++count) {
      const Stopwatch watch;
      const auto again = frames.frame(draw);
      longest.take(watch);
      if (!again || *again > 0) break;
    }
    return longest;
  };
  int count = 0;
  Longest key_max, after_max;
  for (auto _ : state) {
    // The key before, typed and settled (untimed).
    screen->search = kKeys[key - 1];
    kind->reload(*screen, *db);
    (void)settle(count);
    const Stopwatch watch;
    (void)frames.frame([&](Ui& ui) {
      screen->search = kKeys[key];
      kind->reload(*screen, *db);
      kind->show(*screen, ui, *db);
    });
    state.SetIterationTime(watch.wall_ms() / 1e3);
    key_max.take(watch);
    after_max.take(settle(count));
    if (count == kMostFrames) return state.SkipWithError("the walk did not end");
  }
  if (!screen->error.empty()) return state.SkipWithError(screen->error.c_str());
  state.SetLabel(std::string("\"") + kKeys[key] + "\"");
  state.counters["key_max_ms"] = key_max.wall;
  state.counters["after_max_ms"] = after_max.wall;
  state.counters["key_cpu_max_ms"] = key_max.cpu;
  state.counters["after_cpu_max_ms"] = after_max.cpu;
  state.counters["frames"] = count;
}


const TypedScreen<InvoicesScreen> kInvoices{reload_invoices,
                                            [](InvoicesScreen& s, Ui& ui, Db& db) { (void)show_invoices(s, ui, db); }};
// Where the screen keeps the reload its search row runs to itself, the same steps: the list
// alone, read again for the search (the full reloads read the masters too).
template <class Screen, auto make>
void list_only(Screen& s, Db& db) {
  auto fresh = make(s.search);
  if (auto opened = fresh.open(db); !opened) {
    s.error = opened.error();
    return;
  }
  s.list = std::move(fresh);
  s.error.clear();
}

const TypedScreen<QuotationsScreen> kQuotations{
    list_only<QuotationsScreen, quotation_list>,
    [](QuotationsScreen& s, Ui& ui, Db& db) { (void)show_quotations(s, ui, db); }};
const TypedScreen<ChallansScreen> kChallans{list_only<ChallansScreen, challan_list>,
                                            [](ChallansScreen& s, Ui& ui, Db& db) { (void)show_challans(s, ui, db); }};
const TypedScreen<RecurringScreen> kRecurring{
    reload_recurring_list, [](RecurringScreen& s, Ui& ui, Db& db) { (void)show_recurring(s, ui, db); }};
const TypedScreen<NotesScreen> kNotes{reload_notes_list,
                                      [](NotesScreen& s, Ui& ui, Db& db) { (void)show_notes(s, ui, db); }};
const TypedScreen<PurchaseOrdersScreen> kOrders{
    reload_purchase_order_list,
    [](PurchaseOrdersScreen& s, Ui& ui, Db& db) { (void)show_purchase_orders(s, ui, db); }};
const TypedScreen<PurchasesScreen> kBills{reload_purchases,
                                          [](PurchasesScreen& s, Ui& ui, Db& db) { (void)show_purchases(s, ui, db); }};
const TypedScreen<PaymentsScreen> kPayments{list_only<PaymentsScreen, payment_list>, show_payments};
const TypedScreen<ExpensesScreen> kExpenses{reload_expenses, show_expenses};

template <class Screen>
int register_screen(const char* name, const TypedScreen<Screen>* kind) {
  for (const bool million : {false, true}) {
    auto* b = benchmark::RegisterBenchmark((std::string("BM_") + name + "Typing" + (million ? "/1M" : "/100k")).c_str(),
                                           typing<Screen>, kind, million);
    for (std::size_t k = 1; k < std::size(kKeys); ++k) b->Arg(static_cast<int64_t>(k));
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  }
  return 0;
}

[[maybe_unused]] const int kRegistered =
    register_screen("InvoicesScreen", &kInvoices) + register_screen("QuotationsScreen", &kQuotations) +
    register_screen("ChallansScreen", &kChallans) + register_screen("RecurringScreen", &kRecurring) +
    register_screen("NotesScreen", &kNotes) + register_screen("PurchaseOrdersScreen", &kOrders) +
    register_screen("PurchasesScreen", &kBills) + register_screen("PaymentsScreen", &kPayments) +
    register_screen("ExpensesScreen", &kExpenses);

}  // namespace
}  // namespace qv
