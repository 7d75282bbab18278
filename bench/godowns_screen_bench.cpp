// One frame of the Godowns overview (the stock list of the selected location) and of the stock
// count editor loaded with every product, with 100 and with 10,000 products: both lists draw
// only the rows in view, so the two sizes should cost about the same per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/database.h"
#include "scratch_book.h"
#include "db/sqlite.h"
#include "db/warehouses.h"
#include "headless_frames.h"
#include "ui/godowns/godowns.h"

namespace qv {
namespace {

using bench::check;
using bench::die;

// A book of `count` goods, each holding stock in the default godown, in a temporary folder.
struct StockBook : bench::ScratchBook {
  explicit StockBook(int count) : ScratchBook("godowns") {
    auto main = default_warehouse_id(db);
    check(main);
    auto txn = Txn::begin(db);
    check(txn);
    for (int i = 0; i < count; ++i) {
      const double qty = (i % 7) - 1;
      check(db.execute("INSERT INTO products (name, unit, item_type, stock_qty) VALUES (?1, 'Nos', 'goods', ?2)",
                       "Product " + std::to_string(100000 + i), qty));
      check(db.execute("INSERT INTO warehouse_stock (warehouse_id, product_id, qty) VALUES (?1, ?2, ?3)", *main,
                       db.last_insert_rowid(), qty));
    }
    check(txn->commit());
  }
};

void BM_ShowGodownStockFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  StockBook book(count);
  bench::HeadlessFrames frames;
  GodownsScreen screen(book.db);
  if (screen.location_stock.size() != static_cast<std::size_t>(count)) die("the stock list did not load");
  auto draw = [&](Ui& ui) { show_godowns(screen, ui, book.db); };
  frames.measure(state, draw);
  state.counters["products"] = count;
}
BENCHMARK(BM_ShowGodownStockFrame)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_ShowStockCountLinesFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  StockBook book(count);
  bench::HeadlessFrames frames;
  GodownsScreen screen(book.db);
  screen.tab = GodownsTab::StockCounts;
  screen.editor_open = true;
  auto lines = stock_count_lines_from_products(screen, book.db);
  check(lines);
  screen.adjustment_form.lines = std::move(*lines);
  auto draw = [&](Ui& ui) { show_godowns(screen, ui, book.db); };
  frames.measure(state, draw);
  state.counters["lines"] = count;
}
BENCHMARK(BM_ShowStockCountLinesFrame)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
