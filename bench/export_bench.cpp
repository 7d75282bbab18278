// The export writers on the large book (book_generator.h): the sales register and the Tally
// sales file of a year and of the whole book, each beside the read of the same invoices with
// their lines, so the cost of writing shows against the cost of reading; and the GSTR-1 B2B
// file of a month and of a year, which splits each discounted invoice into its rate rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "book_generator.h"
#include "book_or_skip.h"
#include "db/documents_in_range.h"
#include "export/gstr1.h"
#include "export/registers.h"
#include "export/tally_xml.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Points the Documents folder at a folder of this process while one benchmark runs, so the
// exports never land in the real Documents folder.
class BenchDocuments {
 public:
  BenchDocuments() {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) saved_ = old;
    root_ = fs::temp_directory_path() / ("qv_export_bench_" + std::to_string(getpid()));
    fs::create_directories(root_ / "config");
    std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (root_ / "Documents").string() << "\"\n";
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  ~BenchDocuments() {
    if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  BenchDocuments(const BenchDocuments&) = delete;
  BenchDocuments& operator=(const BenchDocuments&) = delete;

 private:
  fs::path root_;
  std::optional<std::string> saved_;
};

// Range 0: the book's last year; 1: the whole book (three years); 2: the book's last month.
struct Period {
  const char* from;
  const char* to;
};
constexpr Period kPeriods[] = {
    {"2025-01-01", "2025-12-31"}, {"2023-01-01", "2025-12-31"}, {"2025-12-01", "2025-12-31"}};

void count_rows(benchmark::State& state, const std::vector<Invoice>& invoices) {
  std::size_t lines = 0;
  for (const auto& inv : invoices) lines += inv.items.size();
  state.counters["invoices"] = static_cast<double>(invoices.size());
  state.counters["lines"] = static_cast<double>(lines);
}

// The read alone: what the export run asks of the database before any writer runs.
void BM_export_read_sales(benchmark::State& state) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  const Period p = kPeriods[state.range(0)];
  std::vector<Invoice> last;
  for (auto _ : state) {
    auto r = invoices_in_range(*db, p.from, p.to, true);
    if (!r) {
      state.SkipWithError(r.error().c_str());
      return;
    }
    last = std::move(*r);
    benchmark::DoNotOptimize(last.data());
  }
  count_rows(state, last);
}

// One writer on rows read once before the loop: the writing alone.
template <class Writer>
void write_only(benchmark::State& state, Writer&& writer) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  const Period p = kPeriods[state.range(0)];
  auto invoices = invoices_in_range(*db, p.from, p.to, true);
  if (!invoices) {
    state.SkipWithError(invoices.error().c_str());
    return;
  }
  BenchDocuments documents;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    auto path = writer(*invoices, p);
    if (!path) {
      state.SkipWithError(path.error().c_str());
      return;
    }
    state.PauseTiming();
    std::error_code ec;
    bytes = fs::file_size(*path, ec);
    state.ResumeTiming();
  }
  count_rows(state, *invoices);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The read followed by one writer: the whole export of one file as the export run does it.
template <class Writer>
void read_and_write(benchmark::State& state, Writer&& writer) {
  Db* db = bench::large_book_or_skip(state);
  if (db == nullptr) return;
  const Period p = kPeriods[state.range(0)];
  BenchDocuments documents;
  for (auto _ : state) {
    auto invoices = invoices_in_range(*db, p.from, p.to, true);
    if (!invoices) {
      state.SkipWithError(invoices.error().c_str());
      return;
    }
    auto path = writer(*invoices, p);
    if (!path) {
      state.SkipWithError(path.error().c_str());
      return;
    }
  }
}

auto sales_register = [](const std::vector<Invoice>& invoices, const Period& p) {
  return export_sales_csv(invoices, p.from, p.to);
};
auto gstr1_b2b = [](const std::vector<Invoice>& invoices, const Period& p) {
  return export_gstr1_b2b_csv(invoices, p.from, p.to);
};
auto tally_sales = [](const std::vector<Invoice>& invoices, const Period& p) {
  return export_tally_sales(BusinessProfile{}, invoices, p.from, p.to);
};

void BM_export_write_sales_register(benchmark::State& s) { write_only(s, sales_register); }
void BM_export_write_tally_sales(benchmark::State& s) { write_only(s, tally_sales); }
void BM_export_write_gstr1_b2b(benchmark::State& s) { write_only(s, gstr1_b2b); }
void BM_export_sales_register(benchmark::State& s) { read_and_write(s, sales_register); }
void BM_export_tally_sales(benchmark::State& s) { read_and_write(s, tally_sales); }

BENCHMARK(BM_export_read_sales)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_write_sales_register)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_write_tally_sales)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_write_gstr1_b2b)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_sales_register)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_tally_sales)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
