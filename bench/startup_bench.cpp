// Start-up headless: the font atlas built on its own, and the whole way to the first frame on
// a new empty book, the large book (102,000 invoices) and, opt-in, the million book, all in
// one run so each stands beside the empty book's floor. Then the first open of those books as
// an older release left them (no search indexes, no date order index of the dashboard): the
// first frame, and the longest wait between frames while the upgrade goes on beside them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <imgui.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "book_generator.h"
#include "db/document_lists.h"
#include "db/database.h"
#include "db/index_build.h"
#include "db/search_index_build.h"
#include "db/invoice_list.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/textures.h"
#include "ui/invoices/invoices_screen.h"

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

// The cached 100k or million book's path, opened once first (the million book refuses unless
// asked for): a book of an older layout gets its indexes here, not inside a timed start.
Result<std::string> prepared_book(StartBook which) {
  if (which == StartBook::Large) {
    QV_CHECK(bench::large_book());
    return bench::large_book_path();
  }
  QV_CHECK(bench::million_book());
  return bench::million_book_path();
}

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
  QV_TRY(book, prepared_book(which));
  std::filesystem::create_symlink(book, data / "quorvanest.db", ec);
  if (ec) return fail("Unable to link the benchmark book: " + ec.message());
  return home;
}

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The headless window of one start: the atlas, a context of the window's size, numbered textures.
struct HeadlessStart {
  ImFontAtlas atlas;
  Fonts fonts;
  ImGuiContext* ctx = nullptr;
  std::uintptr_t next = 100;
  TextureStore textures{[this](const unsigned char*, int w, int h) -> Result<Texture> {
                          return Texture{reinterpret_cast<ImTextureID>(next++), w, h};
                        },
                        [](const Texture&) {}};
  std::chrono::steady_clock::time_point atlas_built;
  HeadlessStart() {
    build_atlas(atlas, fonts);
    atlas_built = std::chrono::steady_clock::now();
    ctx = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 820);
    io.DeltaTime = 1.0f / 60.0f;
    io.FontDefault = fonts.body();
  }
  ~HeadlessStart() { ImGui::DestroyContext(ctx); }
  HeadlessStart(const HeadlessStart&) = delete;
  HeadlessStart& operator=(const HeadlessStart&) = delete;
  void frame(App& app) {
    ImGui::NewFrame();
    Ui ui;
    ui.fonts = &fonts;
    ui.now = mono_now();
    ui.textures = &textures;
    app.update(ui);
    ImGui::Render();
  }
};

// The whole way to the first frame as the program takes it: the atlas, App::make with the book
// as the program's own file, and one frame of the Dashboard. The atlas's share and App::make's
// time are counted apart.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  const auto which = static_cast<StartBook>(state.range(0));
  auto home = book_home(which);
  if (!home) return state.SkipWithError(home.error().c_str());
  setenv("XDG_DATA_HOME", home->c_str(), 1);
  double atlas_ms = 0, make_ms = 0, total_ms = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto window = std::make_unique<HeadlessStart>();
    atlas_ms += ms(window->atlas_built - start);
    {
      CreationContext context{window->textures};
      const auto make_start = Clock::now();
      auto app = std::make_unique<App>(App::make(context));
      make_ms += ms(Clock::now() - make_start);
      window->frame(*app);
      total_ms += ms(Clock::now() - start);
      state.PauseTiming();
      app.reset();
    }
    window.reset();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["atlas_ms"] = atlas_ms / n;
  state.counters["make_ms"] = make_ms / n;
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

// Which older layout a book is given: today's without the lists' search and order indexes and
// the dashboard's date order, or, besides, one from before the layout was recorded
// (user_version 0: no line-item or notes-party index, quotations and challans without their
// stored totals), whose open runs every upgrade step.
enum class OlderLayout { Today = 0, Version0 = 1 };

// The chosen book as an older release left it, in a home of its own. Returns the copy; each
// start installs a fresh copy of it as the program's own file.
Result<std::filesystem::path> older_book(StartBook which, OlderLayout layout, const std::filesystem::path& home,
                                         bool keep_order_indexes = false) {
  QV_TRY(book, prepared_book(which));
  const auto older = home / "older.db";
  std::error_code ec;
  std::filesystem::copy_file(book, older, ec);
  if (ec) return fail("Unable to copy the benchmark book: " + ec.message());
  QV_TRY(db, Db::open(older.string()));
  std::string drop = "BEGIN; DROP TABLE IF EXISTS search_index_build;";
  // The order indexes: the dashboard's date order and every list's (the line tables' indexes
  // go only from a book of layout 0, below).
  if (!keep_order_indexes)
    for (const LaterIndex& index : later_indexes())
      if (index.name == dated_invoice_list_spec().order_index || index.name.ends_with("_list_order"))
        drop += " DROP INDEX IF EXISTS " + index.name + ";";
  for (const PagedListSpec* list : all_list_specs()) {
    const std::string& fts = list->search_index;
    drop += " DROP TABLE IF EXISTS " + fts + "; DROP TRIGGER IF EXISTS " + fts + "_insert; DROP TRIGGER IF EXISTS " +
            fts + "_update; DROP TRIGGER IF EXISTS " + fts + "_delete;";
  }
  if (layout == OlderLayout::Version0) {
    drop +=
        " DROP INDEX IF EXISTS idx_invoice_items_invoice; DROP INDEX IF EXISTS idx_purchase_items_purchase;"
        " DROP INDEX IF EXISTS idx_po_items_po; DROP INDEX IF EXISTS idx_note_items_note;"
        " DROP INDEX IF EXISTS idx_quotation_items_quote; DROP INDEX IF EXISTS idx_challan_items_challan;"
        " DROP INDEX IF EXISTS idx_recurring_items_recurring; DROP INDEX IF EXISTS idx_notes_party;"
        " UPDATE quotations SET grand_total = 0; UPDATE delivery_challans SET grand_total = 0;"
        " PRAGMA user_version = 0;";
  }
  // Left in the log mode the program keeps every book in; closing writes the log back.
  QV_CHECK(db.exec_batch(drop + " COMMIT;"));
  return older;
}

// Puts the older book in place as the live file. A user's book lies on the disk: the copy's
// pages are flushed before the clock starts, or the first write-back of the open would flush
// gigabytes of them and be timed as the open.
Result<void> install_older_book(const std::filesystem::path& older, const std::filesystem::path& live) {
  std::error_code ec;
  std::filesystem::remove(live, ec);
  std::filesystem::copy_file(older, live, ec);
  if (ec) return fail("Unable to install the older book: " + ec.message());
  if (const int fd = ::open(live.c_str(), O_RDONLY); fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return {};
}

// An older book's first open as the program takes it: the window's first frame (atlas, App::make,
// one frame of the Dashboard), then frames one after another until the upgrade (the search
// fill between frames, the order indexes beside them) has ended. The time is the first
// frame's; the longest wait between two frames and the whole upgrade are counters.
void BM_OlderBookFirstOpen(benchmark::State& state) {
  const auto which = static_cast<StartBook>(state.range(0));
  const auto layout = static_cast<OlderLayout>(state.range(1));
  auto home = book_home(StartBook::Empty);
  if (!home) return state.SkipWithError(home.error().c_str());
  auto older = older_book(which, layout, *home);
  if (!older) return state.SkipWithError(older.error().c_str());
  const auto live = *home / "quorvanest" / "Quorvanest" / "data" / "quorvanest.db";
  setenv("XDG_DATA_HOME", home->c_str(), 1);
  double longest_gap = 0, upgrade = 0, frames = 0;
  for (auto _ : state) {
    if (auto installed = install_older_book(*older, live); !installed)
      return state.SkipWithError(installed.error().c_str());
    const auto start = Clock::now();
    {
      HeadlessStart window;
      CreationContext context{window.textures};
      auto app = std::make_unique<App>(App::make(context));
      window.frame(*app);
      auto last = Clock::now();
      state.SetIterationTime(std::chrono::duration<double>(last - start).count());
      while (app->upgrading()) {
        window.frame(*app);
        const auto now = Clock::now();
        longest_gap = std::max(longest_gap, ms(now - last));
        last = now;
        ++frames;
      }
      upgrade += ms(last - start);
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["longest_gap_ms"] = longest_gap;
  state.counters["upgrade_ms"] = upgrade / n;
  state.counters["frames"] = frames / n;
  std::error_code ec;
  std::filesystem::remove_all(*home, ec);
}
BENCHMARK(BM_OlderBookFirstOpen)
    // book 1: the 100k book, 2: the million book (opt-in); layout 0: today's, 1: user_version 0
    ->ArgNames({"book", "layout"})
    ->ArgsProduct({{static_cast<int>(StartBook::Large), static_cast<int>(StartBook::Million)},
                   {static_cast<int>(OlderLayout::Today), static_cast<int>(OlderLayout::Version0)}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);  // a whole upgrade each, over a fresh copy of the book

// How the search index fill of an older book shares the frames. The program's way: the index
// build fills it on its own thread while the frames go on (here the Sales invoices list, a
// search typed into it walking the table meanwhile); the time of the longest frame is what a
// user waits. Beside it, the ways it ran inside the frames before: slices in a 12 ms share of
// each frame with FTS5 merging inside them as it does by itself (automerge 4, crisismerge 16),
// with the merging turned off and not done at all (so the first less the second is the
// merge), and with the merging done in 32-page steps before each slice (a merge step cannot
// be cut finer than one trigram's whole list of rows, which at a million rows takes longer
// than a frame). The WAL checkpoint that a commit runs once the log passes 1,000 pages is
// timed apart in those: a hook of ours runs the same passive checkpoint SQLite's own would.
// Counters: the longest frame (or share of one), the longest checkpoint within one, the
// longest without it, and how many went over 16 ms.
enum class FillWay { FtsMerging = 0, NoMerging = 1, MergeStepsInFrame = 2, OffTheFrame = 3 };

struct CheckpointClock {
  double frame_ms = 0;
};

int timed_checkpoint(void* clock, sqlite3* db, const char* name, int frames) {
  if (frames < 1'000) return SQLITE_OK;
  const auto start = Clock::now();
  (void)sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  static_cast<CheckpointClock*>(clock)->frame_ms += ms(Clock::now() - start);
  return SQLITE_OK;
}

// A fill run inside the frames, as the program once did: where it stands and the next slice's
// rows, sized by the last slice's time to about the share.
struct InFrameFill {
  Db& db;
  std::optional<double> progress;
  std::size_t rows = 1'000;

  // One slice; false once the fill is over (or failed).
  bool slice(double share_ms) {
    const auto slice_start = Clock::now();
    auto step = step_search_indexes(db, rows);
    const double took = ms(Clock::now() - slice_start);
    const double fitted = static_cast<double>(rows) * share_ms / std::max(took, 0.1);
    rows = std::clamp(static_cast<std::size_t>((static_cast<double>(rows) + fitted) / 2.0), std::size_t{100},
                      std::size_t{5'000});
    if (!step || *step >= 1.0) {
      progress.reset();
      return false;
    }
    progress = *step;
    return true;
  }
  // Slices until the share is spent.
  void slices_alone(double budget_ms) {
    const auto start = Clock::now();
    while (progress && slice(budget_ms) && ms(Clock::now() - start) < budget_ms) {
    }
  }
  // Merge steps until there is none to do, then one slice sized to what is left of the share.
  void merge_steps(double budget_ms) {
    const auto start = Clock::now();
    while (progress && ms(Clock::now() - start) < budget_ms) {
      auto merged = merge_search_indexes(db);
      if (!merged) return progress.reset();
      if (*merged) continue;
      const double share = budget_ms - ms(Clock::now() - start);
      if (share >= budget_ms / 2) (void)slice(share);
      return;
    }
  }
};

void BM_SearchFillFrames(benchmark::State& state) {
  const auto which = static_cast<StartBook>(state.range(0));
  const auto way = static_cast<FillWay>(state.range(1));
  auto home = book_home(StartBook::Empty);
  if (!home) return state.SkipWithError(home.error().c_str());
  auto older = older_book(which, OlderLayout::Today, *home, true);
  if (!older) return state.SkipWithError(older.error().c_str());
  const auto live = *home / "quorvanest" / "Quorvanest" / "data" / "quorvanest.db";
  setenv("XDG_DATA_HOME", home->c_str(), 1);
  double longest = 0, longest_checkpoint = 0, longest_rest = 0, frames = 0, over_16 = 0;
  auto count_frame = [&](double took, double checkpoint_ms) {
    longest = std::max(longest, took);
    longest_checkpoint = std::max(longest_checkpoint, checkpoint_ms);
    longest_rest = std::max(longest_rest, took - checkpoint_ms);
    if (took > 16.0) ++over_16;
    ++frames;
  };
  for (auto _ : state) {
    if (auto installed = install_older_book(*older, live); !installed)
      return state.SkipWithError(installed.error().c_str());
    if (way == FillWay::OffTheFrame) {
      HeadlessStart window;
      CreationContext context{window.textures};
      auto app = std::make_unique<App>(App::make(context));
      window.frame(*app);
      if (!app->preparing_search()) return state.SkipWithError("the book had nothing to fill");
      show_screen(*app, Screen::SalesInvoices);
      app->invoices.search = "Party 004";
      reload_invoices(app->invoices, app->db);
      const auto start = Clock::now();
      while (app->upgrading()) {
        const auto frame_start = Clock::now();
        window.frame(*app);
        count_frame(ms(Clock::now() - frame_start), 0);
      }
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
      continue;
    }
    auto db = open_database(SearchIndexFill::Later);
    if (!db) return state.SkipWithError(db.error().c_str());
    InFrameFill fill{*db, {}};
    if (auto progress = search_index_progress(*db); progress && *progress < 1.0) fill.progress = *progress;
    if (way == FillWay::FtsMerging)
      for (const PagedListSpec* list : all_list_specs()) {
        const std::string& fts = list->search_index;
        if (!db->exec_batch("INSERT INTO " + fts + "(" + fts + ", rank) VALUES ('automerge', 4); INSERT INTO " + fts +
                            "(" + fts + ", rank) VALUES ('crisismerge', 16);"))
          return state.SkipWithError("Unable to set the merging back");
      }
    CheckpointClock checkpoint;
    sqlite3_wal_hook(db->raw(), &timed_checkpoint, &checkpoint);
    const auto start = Clock::now();
    while (fill.progress) {
      checkpoint.frame_ms = 0;
      const auto frame_start = Clock::now();
      if (way == FillWay::MergeStepsInFrame) fill.merge_steps(12.0);
      else fill.slices_alone(12.0);
      count_frame(ms(Clock::now() - frame_start), checkpoint.frame_ms);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["longest_checkpoint_ms"] = longest_checkpoint;
  state.counters["longest_without_checkpoint_ms"] = longest_rest;
  state.counters["frames"] = frames;
  state.counters["frames_over_16ms"] = over_16;
  std::error_code ec;
  std::filesystem::remove_all(*home, ec);
}
BENCHMARK(BM_SearchFillFrames)
    // book 1: the 100k book, 2: the million book (opt-in); way 0: FTS5 merging in the slices,
    // 1: no merging at all, 2: merge steps before each slice, all inside the frames; 3: the
    // index build's thread, as the program fills
    ->ArgNames({"book", "way"})
    ->ArgsProduct({{static_cast<int>(StartBook::Large), static_cast<int>(StartBook::Million)},
                   {static_cast<int>(FillWay::FtsMerging), static_cast<int>(FillWay::NoMerging),
                    static_cast<int>(FillWay::MergeStepsInFrame), static_cast<int>(FillWay::OffTheFrame)}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace qv
