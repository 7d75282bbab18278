// The Sales invoices screen on the large book (book_generator.h, 102,000 invoices): one frame of
// the list in a headless Dear ImGui context (the program's fonts, no window, no renderer) and
// one frame of the editor with 5 and with 2,000 lines; the list's reads are measured in
// invoice_list_bench.cpp. The list and the line grid draw only the rows in view, so a frame
// costs about the same whatever their length.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "book_generator.h"
#include "book_or_skip.h"
#include "headless_frames.h"
#include "db/sqlite.h"
#include "models/documents.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/ui.h"

namespace qv {
namespace {


void BM_ShowInvoicesListFrame(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  bench::HeadlessFrames frames;
  InvoicesScreen screen = InvoicesScreen::make(*db);
  if (!screen.error.empty() || screen.list.size() == 0) {
    state.SkipWithError(("the list did not load: " + screen.error).c_str());
    return;
  }
  auto draw = [&](Ui& ui) { show_invoices(screen, ui, *db); };
  frames.measure(state, draw);
  state.counters["invoices"] = static_cast<double>(screen.list.size());
}
BENCHMARK(BM_ShowInvoicesListFrame)->Unit(benchmark::kMicrosecond);

// The editor open on the book's newest invoice, its lines repeated to the count asked for.
void BM_ShowInvoiceEditorFrame(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  bench::HeadlessFrames frames;
  InvoicesScreen screen = InvoicesScreen::make(*db);
  auto newest = screen.list.size() > 0 ? screen.list.row(*db, 0) : Result<const InvoiceListRow*>(fail("no rows"));
  if (!newest) {
    state.SkipWithError("the list did not load");
    return;
  }
  open_invoice(screen, *db, (*newest)->id);
  const auto lines = static_cast<std::size_t>(state.range(0));
  const std::vector<LineItem> stored = screen.form.items;
  screen.form.items.clear();
  while (screen.form.items.size() < lines) screen.form.items.push_back(stored[screen.form.items.size() % stored.size()]);
  screen.form.status = DocStatus::Draft;  // editable: every line cell is a widget
  screen.form.recalculate();
  auto draw = [&](Ui& ui) { show_invoices(screen, ui, *db); };
  frames.measure(state, draw);
  state.counters["lines"] = static_cast<double>(screen.form.items.size());
}
BENCHMARK(BM_ShowInvoiceEditorFrame)->Arg(5)->Arg(2'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
