// One frame of the Receipts & payments list in a headless Dear ImGui context (the program's
// fonts, no window, no renderer), with 100 and with 60,000 entries loaded, as many as the large
// book holds: the list draws only the rows in view, so the two should cost about the same.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/database.h"
#include "scratch_book.h"
#include "headless_frames.h"
#include "db/sqlite.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/ui.h"
#include "ui/payments/payments.h"

namespace qv {
namespace {

using bench::check;
using bench::die;

// A book of `count` receipts and payments, every third one allocated to an invoice, in a
// temporary folder, written in one transaction.
struct PaymentBook : bench::ScratchBook {
  explicit PaymentBook(int count) : ScratchBook("payments") {
    auto txn = Txn::begin(db);
    check(txn);
    for (int i = 0; i < count; ++i) {
      const bool receipt = i % 4 != 0;
      check(db.execute("INSERT INTO payments (kind, entry_date, party_name, amount, mode, reference, notes) "
                       "VALUES (?1, printf('2025-%02d-%02d', 1 + ?2 % 12, 1 + ?2 % 28), ?3, ?4, ?5, ?6, '')",
                       receipt ? "Receipt" : "Payment", i, "Party " + std::to_string(10000 + i % 2000),
                       1000.0 + i % 997, i % 2 ? "Bank" : "Cash", i % 3 ? std::string("UTR-") + std::to_string(i) : ""));
      if (i % 3 == 0)
        check(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, doc_no, amount) "
                         "VALUES (?1, ?2, ?3, ?4, 500)",
                         db.last_insert_rowid(), receipt ? "invoice" : "purchase", i + 1,
                         "INV-" + std::to_string(i + 1)));
    }
    check(txn->commit());
  }
};

void BM_ShowPaymentsListFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PaymentBook book(count);
  bench::HeadlessFrames context;
  PaymentsScreen screen(book.db);
  if (screen.list.size() != static_cast<std::size_t>(count)) die("the list did not load: " + screen.error);
  auto draw = [&](Ui& ui) { show_payments(screen, ui, book.db); };
  for (int i = 0; i < 5; ++i) context.frame(draw);  // let the grid fit its columns
  for (auto _ : state) context.frame(draw);
  state.counters["entries"] = count;
}
BENCHMARK(BM_ShowPaymentsListFrame)->Arg(100)->Arg(60'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
