// Start-up headless: the font atlas built on its own, and the whole way to the first frame on
// a new empty book, the large book (102,000 invoices) and, opt-in, the million book, all in
// one run so each stands beside the empty book's floor.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "book_generator.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/textures.h"

namespace qv {
namespace {

void build_atlas(ImFontAtlas& atlas, Fonts& fonts) {
  fonts = load_fonts(atlas);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1)));
}

void BM_FontAtlasBuild(benchmark::State& state) {
  int glyphs = 0;
  for (auto _ : state) {
    ImFontAtlas atlas;
    Fonts fonts;
    build_atlas(atlas, fonts);
    glyphs = 0;
    for (const ImFont* f : atlas.Fonts) glyphs += f->Glyphs.Size;
  }
  state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_FontAtlasBuild)->Unit(benchmark::kMillisecond);

// Which book start-up opens: a new empty one (the floor), the 100k book, the million book.
enum class StartBook { Empty = 0, Large = 1, Million = 2 };

// A data folder for the program's own file: the chosen book linked in, or none (a new book).
Result<std::filesystem::path> book_home(StartBook which) {
  const auto home = std::filesystem::temp_directory_path() /
                    ("qv_bench_home_" + std::to_string(getpid()) + "_" + std::to_string(static_cast<int>(which)));
  const auto data = home / "quorvanest" / "Quorvanest" / "data";
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::filesystem::create_directories(data, ec);
  if (ec) return fail("Unable to make the benchmark home: " + ec.message());
  if (which == StartBook::Empty) return home;
  // Opened once first (the million book refuses unless asked for): an older book gets its
  // indexes here, not inside the timed start.
  if (which == StartBook::Large) {
    QV_CHECK(bench::large_book());
  } else {
    QV_CHECK(bench::million_book());
  }
  Result<std::string> book = which == StartBook::Large ? bench::large_book_path() : bench::million_book_path();
  if (!book) return fail(book.error());
  std::filesystem::create_symlink(*book, data / "quorvanest.db", ec);
  if (ec) return fail("Unable to link the benchmark book: " + ec.message());
  return home;
}

// The whole way to the first frame as the program takes it: the atlas, App::make with the book
// as the program's own file, and one frame of the Dashboard. The atlas's share is counted apart.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  const auto which = static_cast<StartBook>(state.range(0));
  auto home = book_home(which);
  if (!home) return state.SkipWithError(home.error().c_str());
  setenv("XDG_DATA_HOME", home->c_str(), 1);
  using Clock = std::chrono::steady_clock;
  double atlas_ms = 0, total_ms = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ImFontAtlas atlas;
    Fonts fonts;
    build_atlas(atlas, fonts);
    atlas_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ImGuiContext* ctx = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 820);
    io.DeltaTime = 1.0f / 60.0f;
    io.FontDefault = fonts.body();
    std::uintptr_t next = 100;
    TextureStore textures([&next](const unsigned char*, int w, int h) -> Result<Texture> {
      return Texture{reinterpret_cast<ImTextureID>(next++), w, h};
    },
                          [](const Texture&) {});
    {
      CreationContext context{textures};
      auto app = std::make_unique<App>(App::make(context));
      ImGui::NewFrame();
      Ui ui;
      ui.fonts = &fonts;
      ui.now = mono_now();
      ui.textures = &textures;
      app->update(ui);
      ImGui::Render();
      total_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      state.PauseTiming();
      app.reset();
    }
    ImGui::DestroyContext(ctx);
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["atlas_ms"] = atlas_ms / n;
  state.counters["atlas_share"] = total_ms > 0 ? atlas_ms / total_ms : 0;
  std::error_code ec;
  std::filesystem::remove_all(*home, ec);
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->ArgName("book")  // 0: a new empty book, 1: the 100k book, 2: the million book (opt-in)
    ->Arg(static_cast<int>(StartBook::Empty))
    ->Arg(static_cast<int>(StartBook::Large))
    ->Arg(static_cast<int>(StartBook::Million))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace qv
