// One frame of the customer list in a headless Dear ImGui context (the program's fonts, no
// window, no renderer), with 100 and with 10,000 customers loaded: the list draws only the rows
// in view, so the two should cost about the same.
#include <benchmark/benchmark.h>

#include "headless_frames.h"
#include <imgui.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/database.h"
#include "scratch_book.h"
#include "db/sqlite.h"
#include "ui/customers/customers.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/ui.h"

namespace qv {
namespace {

using bench::check;
using bench::die;

// A book of `count` customers in a temporary folder, written in one transaction.
struct CustomerBook : bench::ScratchBook {
  explicit CustomerBook(int count) : ScratchBook("parties") {
    auto txn = Txn::begin(db);
    check(txn);
    for (int i = 0; i < count; ++i) {
      check(db.execute("INSERT INTO customers (name, gstin, address, city, state_code, state_name, pincode, phone, "
                       "email, notes) VALUES (?1, '27ABCDE1234F1Z5', 'Plot 4, MIDC', 'Pune', '27', 'Maharashtra', "
                       "'411001', '98765 43210', 'accounts@example.in', '')",
                       "Customer " + std::to_string(100000 + i)));
    }
    check(txn->commit());
  }
};


void BM_ShowCustomersFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CustomerBook book(count);
  bench::HeadlessFrames context;
  CustomersScreen screen(book.db);
  if (screen.state.list.size() != static_cast<std::size_t>(count)) die("the list did not load");
  auto draw = [&](Ui& ui) { show_customers(screen, ui, book.db); };
  for (int i = 0; i < 5; ++i) context.frame(draw);  // let the grid fit its columns
  for (auto _ : state) context.frame(draw);
  state.counters["customers"] = count;
}
BENCHMARK(BM_ShowCustomersFrame)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
