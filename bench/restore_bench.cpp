// Restoring the large book (102,000 invoices, about 450,000 lines) over a live book, beside a
// plain VACUUM INTO of the same file in the same run: the restore copies the file privately,
// checks it whole beside building a fresh book from its rows, and keeps the previous book
// under a second name of its file; the search indexes' fill and the dashboard's date index are
// left to the frames after it. A few copies' worth is its expected cost: the counter
// x_vacuum_into is the restore's time over a VACUUM INTO timed right after it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "book_generator.h"
#include "db/backup.h"
#include "db/database.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A home of its own for the live book and its backups, removed afterwards.
struct BenchHome {
  fs::path root = fs::temp_directory_path() / ("qv_bench_restore_" + std::to_string(getpid()));
  BenchHome() {
    std::error_code ec;
    fs::create_directories(root / "home", ec);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
  }
  ~BenchHome() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path backups() const { return root / "home" / "Documents" / "Quorvanest" / "backups"; }
};

using Clock = std::chrono::steady_clock;

// `spent` over the time of as many VACUUM INTO runs of the book made now.
double vacuum_ratio(const benchmark::State& state, Clock::duration spent, const std::string& book,
                    const fs::path& target) {
  auto source = Db::open_read_only(book);
  if (!source) return 0;
  Clock::duration vacuum{};
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    const auto start = Clock::now();
    if (!source->execute("VACUUM INTO ?1", target.string())) return 0;
    vacuum += Clock::now() - start;
    std::error_code ec;
    fs::remove(target, ec);
  }
  return vacuum.count() > 0 ? std::chrono::duration<double>(spent) / std::chrono::duration<double>(vacuum) : 0;
}

void BM_RestoreLargeBook(benchmark::State& state) {
  auto book = bench::large_book_path();
  if (!book) return state.SkipWithError(book.error().c_str());
  BenchHome home;
  auto live = open_database();
  if (!live) return state.SkipWithError(live.error().c_str());
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    auto restored = restore_backup(*live, *book);
    spent += Clock::now() - start;
    if (!restored) return state.SkipWithError(restored.error().c_str());
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(home.backups(), ec);
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(*book)) / 1e6;
  state.counters["x_vacuum_into"] = vacuum_ratio(state, spent, *book, home.root / "copy.db");
}
BENCHMARK(BM_RestoreLargeBook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VacuumIntoLargeBook(benchmark::State& state) {
  auto book = bench::large_book_path();
  if (!book) return state.SkipWithError(book.error().c_str());
  BenchHome home;
  const fs::path target = home.root / "copy.db";
  auto source = Db::open_read_only(*book);
  if (!source) return state.SkipWithError(source.error().c_str());
  for (auto _ : state) {
    auto copied = source->execute("VACUUM INTO ?1", target.string());
    if (!copied) return state.SkipWithError(copied.error().c_str());
    state.PauseTiming();
    std::error_code ec;
    fs::remove(target, ec);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VacuumIntoLargeBook)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv
