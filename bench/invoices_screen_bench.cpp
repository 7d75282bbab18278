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
#include "db/sqlite.h"
#include "models/documents.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/ui.h"

namespace qv {
namespace {

Db* book(benchmark::State& state) {
  auto db = bench::large_book();
  if (!db) {
    state.SkipWithError(db.error().c_str());
    return nullptr;
  }
  return *db;
}

// A Dear ImGui context of the program's window size with the embedded fonts.
class HeadlessFrames {
 public:
  HeadlessFrames() {
    ctx_ = ImGui::CreateContext(&atlas_);
    ImGui::SetCurrentContext(ctx_);
    fonts_ = load_fonts(atlas_);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas_.GetTexDataAsRGBA32(&pixels, &w, &h);
    atlas_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1)));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 820);
    io.DeltaTime = 1.0f / 60.0f;
    io.FontDefault = fonts_.body();
  }
  ~HeadlessFrames() { ImGui::DestroyContext(ctx_); }
  HeadlessFrames(const HeadlessFrames&) = delete;
  HeadlessFrames& operator=(const HeadlessFrames&) = delete;

  // One frame with the body inside a full-display window, as the central panel holds it.
  template <class Body>
  void frame(Body&& body) {
    Ui ui;
    ui.fonts = &fonts_;
    ui.now = mono_now();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    body(ui);
    ImGui::End();
    ImGui::Render();
  }

 private:
  ImFontAtlas atlas_;
  Fonts fonts_;
  ImGuiContext* ctx_ = nullptr;
};

void BM_ShowInvoicesListFrame(benchmark::State& state) {
  Db* db = book(state);
  if (db == nullptr) return;
  HeadlessFrames frames;
  InvoicesScreen screen = InvoicesScreen::make(*db);
  if (!screen.error.empty() || screen.list.size() == 0) {
    state.SkipWithError(("the list did not load: " + screen.error).c_str());
    return;
  }
  auto draw = [&](Ui& ui) { show_invoices(screen, ui, *db); };
  for (int i = 0; i < 5; ++i) frames.frame(draw);  // let the grid fit its columns
  for (auto _ : state) frames.frame(draw);
  state.counters["invoices"] = static_cast<double>(screen.list.size());
}
BENCHMARK(BM_ShowInvoicesListFrame)->Unit(benchmark::kMicrosecond);

// The editor open on the book's newest invoice, its lines repeated to the count asked for.
void BM_ShowInvoiceEditorFrame(benchmark::State& state) {
  Db* db = book(state);
  if (db == nullptr) return;
  HeadlessFrames frames;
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
  for (int i = 0; i < 5; ++i) frames.frame(draw);
  for (auto _ : state) frames.frame(draw);
  state.counters["lines"] = static_cast<double>(screen.form.items.size());
}
BENCHMARK(BM_ShowInvoiceEditorFrame)->Arg(5)->Arg(2'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
