// Restoring the large book (102,000 invoices, about 450,000 lines) over a live book, beside a
// plain VACUUM INTO of the same file in the same run: the restore copies the file privately,
// checks it whole, builds a fresh book from its rows and keeps a safety copy of the previous
// book, so a few copies' worth is its expected cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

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

void BM_RestoreLargeBook(benchmark::State& state) {
  auto book = bench::large_book_path();
  if (!book) return state.SkipWithError(book.error().c_str());
  BenchHome home;
  auto live = open_database();
  if (!live) return state.SkipWithError(live.error().c_str());
  for (auto _ : state) {
    auto restored = restore_backup(*live, *book);
    if (!restored) return state.SkipWithError(restored.error().c_str());
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(home.backups(), ec);
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(*book)) / 1e6;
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
