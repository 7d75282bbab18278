// The Dashboard on the large book (book_generator.h, 102,000 invoices): one frame of the loaded
// page in a headless Dear ImGui context (the program's fonts, no window, no renderer), its
// reload as "Refresh" runs it (floor: BM_ReloadDashboard in report_queries_floor.sql), and the
// whole program started on a copy of the book up to the first drawn dashboard.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "book_generator.h"
#include "book_or_skip.h"
#include "db/sqlite.h"
#include "ui/dashboard/dashboard.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/textures.h"
#include "ui/kit/ui.h"

namespace qv {
namespace {

// A Dear ImGui context of the program's window size with the embedded fonts.
struct Headless {
  ImFontAtlas atlas;
  Fonts fonts;
  ImGuiContext* ctx = nullptr;
  Headless() {
    ctx = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(ctx);
    fonts = load_fonts(atlas);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1)));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 820);
    io.DeltaTime = 1.0f / 60.0f;
    io.FontDefault = fonts.body();
  }
  ~Headless() { ImGui::DestroyContext(ctx); }
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  Ui ui() {
    Ui u;
    u.fonts = &fonts;
    u.now = mono_now();
    return u;
  }
};

void BM_ShowDashboardFrame(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  Headless headless;
  DashboardScreen screen;
  reload_dashboard(screen, *db);
  if (!screen.message.empty() || screen.invoices.size() == 0) {
    state.SkipWithError(("the dashboard did not load: " + screen.message).c_str());
    return;
  }
  auto frame = [&] {
    Ui ui = headless.ui();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    (void)show_dashboard(screen, ui, *db);
    ImGui::End();
    ImGui::Render();
  };
  for (int i = 0; i < 5; ++i) frame();  // let the grids fit their columns
  for (auto _ : state) frame();
  state.counters["invoices"] = static_cast<double>(screen.stats.invoices);
}
BENCHMARK(BM_ShowDashboardFrame)->Unit(benchmark::kMicrosecond);

// What "Refresh" and "↻ Refresh" cost: the four queries into the screen.
void BM_ReloadDashboard(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  DashboardScreen screen;
  for (auto _ : state) {
    reload_dashboard(screen, *db);
    if (!screen.message.empty()) {
      state.SkipWithError(screen.message.c_str());
      return;
    }
  }
  state.counters["rows"] = static_cast<double>(screen.invoices.size());
}
BENCHMARK(BM_ReloadDashboard)->Unit(benchmark::kMillisecond);

// The program's start on the book: App::make opens it as its own file, builds every screen
// state (each loading its data), and two frames draw the loaded dashboard.
void BM_StartUpToTheDashboard(benchmark::State& state) {
  (void)bench::large_book();  // freezes today at the book's last day, as the other benchmarks see it
  auto source = bench::large_book_path();
  if (!source) {
    state.SkipWithError(source.error().c_str());
    return;
  }
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "qv_bench_start_home";
  const std::filesystem::path folder = home / "quorvanest" / "Quorvanest" / "data";
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::filesystem::create_directories(folder, ec);
  std::filesystem::copy_file(*source, folder / "quorvanest.db", std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    state.SkipWithError(("copying the book: " + ec.message()).c_str());
    return;
  }
  const char* old_home = std::getenv("XDG_DATA_HOME");
  const std::string saved = old_home ? old_home : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);

  Headless headless;
  TextureStore textures([next = std::uintptr_t{100}](const unsigned char*, int w, int h) mutable -> Result<Texture> {
    return Texture{reinterpret_cast<ImTextureID>(next++), w, h};
  }, [](const Texture&) {});
  std::int64_t shown = 0;
  for (auto _ : state) {
    CreationContext context{textures};
    auto app = create_app(context);
    for (int i = 0; i < 2; ++i) {
      Ui ui = headless.ui();
      ui.textures = &textures;
      ImGui::NewFrame();
      app->update(ui);
      ImGui::Render();
    }
    shown = app->dashboard.stats.invoices;
  }
  state.counters["invoices"] = static_cast<double>(shown);
  if (old_home) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_StartUpToTheDashboard)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv
