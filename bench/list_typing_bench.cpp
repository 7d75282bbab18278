// Typing into each list as a user does, one key a frame, through the whole screen: the key's
// frame holds the screen's reload for the search (the walk's first step), the list page and
// the walk and count between frames; the frames after it go on until the walk and the count
// end (the window stops asking to draw again). On the large book and, when asked
// (QV_BENCH_MILLION=1), the million book. Each run types "P", "Pa", "Par", "Party 0",
// "Party 00", "Party 004", "Party 0042" into a screen whose search was the key before; the
// time is the key's frame, `after_max_ms` the longest frame after it, `key_max_ms` the
// longest key frame over every run, `frames` how many frames the walk and count took.
#include <benchmark/benchmark.h>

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

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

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
    double longest = 0;
    for (count = 0; count < kMostFrames; ++count) {
      const auto start = std::chrono::steady_clock::now();
      const auto again = frames.frame(draw);
      longest = std::max(longest, ms_since(start));
      if (!again || *again > 0) break;
    }
    return longest;
  };
  int count = 0;
  double key_max = 0, after_max = 0;
  for (auto _ : state) {
    // The key before, typed and settled (untimed).
    screen->search = kKeys[key - 1];
    kind->reload(*screen, *db);
    (void)settle(count);
    const auto start = std::chrono::steady_clock::now();
    (void)frames.frame([&](Ui& ui) {
      screen->search = kKeys[key];
      kind->reload(*screen, *db);
      kind->show(*screen, ui, *db);
    });
    const double key_ms = ms_since(start);
    state.SetIterationTime(key_ms / 1e3);
    key_max = std::max(key_max, key_ms);
    after_max = std::max(after_max, settle(count));
    if (count == kMostFrames) return state.SkipWithError("the walk did not end");
  }
  if (!screen->error.empty()) return state.SkipWithError(screen->error.c_str());
  state.SetLabel(std::string("\"") + kKeys[key] + "\"");
  state.counters["key_max_ms"] = key_max;
  state.counters["after_max_ms"] = after_max;
  state.counters["frames"] = count;
}


const TypedScreen<InvoicesScreen> kInvoices{reload_invoices,
                                            [](InvoicesScreen& s, Ui& ui, Db& db) { (void)show_invoices(s, ui, db); }};
const TypedScreen<QuotationsScreen> kQuotations{
    reload_quotations, [](QuotationsScreen& s, Ui& ui, Db& db) { (void)show_quotations(s, ui, db); }};
const TypedScreen<ChallansScreen> kChallans{reload_challans,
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
const TypedScreen<PaymentsScreen> kPayments{reload_payments, show_payments};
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
