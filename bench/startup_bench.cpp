// Start-up on the large book (102,000 invoices), headless: the font atlas built on its own,
// and the whole way to the first frame as the program takes it (the atlas, App::make with the
// book as the program's own file, and one frame of the Dashboard).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <stdlib.h>
#include <unistd.h>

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

// A data folder whose book is the large one (a link), so App::make opens it as its own.
Result<std::filesystem::path> large_book_home() {
  QV_TRY(book, bench::large_book_path());
  QV_CHECK(bench::large_book());  // opened once first: an older book gets its indexes here
  const auto home = std::filesystem::temp_directory_path() / ("qv_bench_home_" + std::to_string(getpid()));
  const auto data = home / "quorvanest" / "Quorvanest" / "data";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  std::filesystem::remove(data / "quorvanest.db", ec);
  std::filesystem::create_symlink(book, data / "quorvanest.db", ec);
  if (ec) return fail("Unable to link the benchmark book: " + ec.message());
  return home;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  auto home = large_book_home();
  if (!home) return state.SkipWithError(home.error().c_str());
  setenv("XDG_DATA_HOME", home->c_str(), 1);
  for (auto _ : state) {
    ImFontAtlas atlas;
    Fonts fonts;
    build_atlas(atlas, fonts);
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
      state.PauseTiming();
      app.reset();
    }
    ImGui::DestroyContext(ctx);
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove_all(*home, ec);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv
