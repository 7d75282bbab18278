// The Purchase bills screen on the large book (book_generator.h, 20,400 bills): one frame of the
// list in a headless Dear ImGui context (the program's fonts, no window, no renderer), one frame
// of the editor with 5 and with 2,000 lines, and the list's read, which runs on a search or a
// write, never per frame. The list and the line grid draw only the rows in view, so a frame
// costs about the same whatever their length.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "book_or_skip.h"
#include "db/sqlite.h"
#include "headless_frames.h"
#include "models/documents.h"
#include "ui/kit/ui.h"
#include "ui/purchases/purchases_screen.h"

namespace qv {
namespace {

void BM_ShowPurchasesListFrame(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  bench::HeadlessFrames frames;
  PurchasesScreen screen = PurchasesScreen::make(*db);
  if (!screen.error.empty() || screen.list.size() == 0) {
    state.SkipWithError(("the list did not load: " + screen.error).c_str());
    return;
  }
  auto draw = [&](Ui& ui) { show_purchases(screen, ui, *db); };
  frames.measure(state, draw);
  state.counters["bills"] = static_cast<double>(screen.list.size());
}
BENCHMARK(BM_ShowPurchasesListFrame)->Unit(benchmark::kMicrosecond);

// The editor open on the book's newest bill, its lines repeated to the count asked for.
void BM_ShowPurchaseEditorFrame(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  bench::HeadlessFrames frames;
  PurchasesScreen screen = PurchasesScreen::make(*db);
  if (screen.list.size() == 0) {
    state.SkipWithError("the list did not load");
    return;
  }
  auto newest = screen.list.row(*db, 0);
  if (!newest) {
    state.SkipWithError("the list did not load");
    return;
  }
  open_purchase_bill(screen, *db, (*newest)->id);
  const auto lines = static_cast<std::size_t>(state.range(0));
  const std::vector<LineItem> stored = screen.form.items;
  screen.form.items.clear();
  while (screen.form.items.size() < lines) screen.form.items.push_back(stored[screen.form.items.size() % stored.size()]);
  screen.form.status = DocStatus::Draft;  // editable: every line cell is a widget
  screen.form.recalculate();
  auto draw = [&](Ui& ui) { show_purchases(screen, ui, *db); };
  frames.measure(state, draw);
  state.counters["lines"] = static_cast<double>(screen.form.items.size());
}
BENCHMARK(BM_ShowPurchaseEditorFrame)->Arg(5)->Arg(2'000)->Unit(benchmark::kMicrosecond);

// What a keystroke in the search or a save costs: the list read again.
void BM_ReloadPurchases(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  PurchasesScreen screen = PurchasesScreen::make(*db);
  screen.search = state.range(0) == 0 ? "" : "Party 004";
  for (auto _ : state) {
    reload_purchases(screen, *db);
    benchmark::DoNotOptimize(screen.list.size());
  }
  state.counters["bills"] = static_cast<double>(screen.list.size());
}
BENCHMARK(BM_ReloadPurchases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
