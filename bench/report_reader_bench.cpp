// The report screens on the large and the million-invoice book as a user waits for them: each
// trigger (a visit, "↻ Refresh", a click on a party, the Dashboard's start) runs through the screen's
// frames with the program's report reader, every frame timed until the figures show; the
// iteration's time is that whole wait, and "longest_frame_ms" the longest frame in it (the
// window answers as long as it stays small). Beside each, "_floor": the plain-SQL floors of the
// reads it waits for (report_queries_floor.sql), summed, on the same book in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "book_generator.h"
#include "book_or_skip.h"
#include "db/report_reader.h"
#include "floor_blocks.h"
#include "headless_frames.h"
#include "ui/cash_book/cash_book.h"
#include "ui/dashboard/dashboard.h"
#include "ui/outstanding/outstanding.h"
#include "ui/reports/reports.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

struct Screens {
  DashboardScreen dashboard;
  CashBookScreen cash_book;
  OutstandingScreen outstanding;
  ReportsScreen reports;
};

struct Trigger {
  std::vector<const char*> floors;  // the blocks of report_queries_floor.sql of its reads
  // Brings the screen to where the trigger starts (untimed); may be empty.
  void (*before)(Screens&, Db&, ReportReader*);
  // The trigger itself, inside the first timed frame.
  void (*start)(Screens&, Db&, ReportReader*);
  void (*draw)(Screens&, Ui&, Db&);
  bool (*shown)(const Screens&);  // its figures are on screen
  // The screen's figures before the trigger are on screen; none: those of `shown`.
  bool (*shown_before)(const Screens&) = nullptr;
};

void make_outstanding(Screens& s, Db& db, ReportReader* r) { s.outstanding = OutstandingScreen(db, r); }
void make_cash_book(Screens& s, Db& db, ReportReader* r) { s.cash_book = CashBookScreen(db, r); }
void make_dashboard(Screens& s, Db& db, ReportReader* r) {
  s.dashboard = DashboardScreen{};
  s.dashboard.reader = r;
  s.dashboard.wait_for_date_order = false;
  reload_dashboard(s.dashboard, db);
}
void make_reports(Screens& s, Db& db, ReportReader* r) { s.reports = ReportsScreen::make(db, r); }
// The calendar year, the period of the floor's block.
void year_reports(Screens& s, Db& db, ReportReader* r) {
  make_reports(s, db, r);
  s.reports.from = "2025-01-01";
  s.reports.to = "2025-12-31";
}

void draw_outstanding(Screens& s, Ui& ui, Db& db) { show_outstanding(s.outstanding, ui, db); }
void draw_cash_book(Screens& s, Ui& ui, Db& db) { show_cash_book(s.cash_book, ui, db); }
void draw_dashboard(Screens& s, Ui& ui, Db& db) { (void)show_dashboard(s.dashboard, ui, db); }
void draw_reports(Screens& s, Ui& ui, Db& db) { show_reports(s.reports, ui, db); }

bool outstanding_shown(const Screens& s) { return s.outstanding.has_figures && !s.outstanding.figures_read.reading(); }
bool ledger_shown(const Screens& s) { return !s.outstanding.ledger_read.reading() && s.outstanding.ledger_of != 0; }
bool cash_book_shown(const Screens& s) { return s.cash_book.has_figures && !s.cash_book.book_read.reading(); }
bool dashboard_shown(const Screens& s) { return s.dashboard.has_figures && !s.dashboard.figures_read.reading(); }
bool reports_shown(const Screens& s) { return s.reports.has_figures && !s.reports.summary_read.reading(); }

const std::vector<const char*> kLedgerFloors = {"BM_customer_balances", "BM_supplier_balances", "BM_receivables_aging",
                                                "BM_payables_aging"};

const Trigger kPartyLedgerVisit{kLedgerFloors, nullptr, &make_outstanding, &draw_outstanding, &outstanding_shown};
const Trigger kPartyLedgerRefresh{kLedgerFloors, &make_outstanding,
                                  [](Screens& s, Db& db, ReportReader*) { reload_outstanding(s.outstanding, db); },
                                  &draw_outstanding, &outstanding_shown};
// The customer with the longest ledger, found before the timed frames.
Id g_busiest_customer = 0;
const Trigger kPartyClick{{"BM_party_ledger_customer"},
                          [](Screens& s, Db& db, ReportReader* r) {
                            g_busiest_customer = bench::busiest(db, bench::kBusiestCustomer);
                            make_outstanding(s, db, r);
                          },
                          [](Screens& s, Db& db, ReportReader*) {
                            s.outstanding.selected_party_id = g_busiest_customer;
                            s.outstanding.selected_is_customer = true;
                            s.outstanding.ledger_party_name = "busiest customer";
                            s.outstanding.ledger_of = 0;
                            load_party_ledger(s.outstanding, db);
                          },
                          &draw_outstanding, &ledger_shown, &outstanding_shown};
const Trigger kCashBookVisit{{"BM_cash_bank_book_month"}, nullptr, &make_cash_book, &draw_cash_book, &cash_book_shown};
const Trigger kCashBookRefresh{{"BM_cash_bank_book_month"}, &make_cash_book,
                               [](Screens& s, Db& db, ReportReader*) { reload_cash_book(s.cash_book, db); },
                               &draw_cash_book, &cash_book_shown};
const Trigger kDashboardStart{{"BM_ReloadDashboard"}, nullptr, &make_dashboard, &draw_dashboard, &dashboard_shown};
const Trigger kDashboardRefresh{{"BM_ReloadDashboard"}, &make_dashboard,
                                [](Screens& s, Db& db, ReportReader*) { reload_dashboard(s.dashboard, db); },
                                &draw_dashboard, &dashboard_shown};
// The visit reads the financial year (April to December), a shorter period than the floor's.
const Trigger kReportsVisit{{"BM_period_summary_year"}, nullptr, &make_reports, &draw_reports, &reports_shown};
const Trigger kReportsRefresh{{"BM_period_summary_year"}, &year_reports,
                              [](Screens& s, Db& db, ReportReader*) { reload_reports(s.reports, db); },
                              &draw_reports, &reports_shown};

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Frames until the figures show: between frames the loop sleeps until the reader's wake or the
// next 60 Hz frame, as the program's frame loop does. The longest frame and the frames run.
struct Wait {
  double total_ms = 0;
  double longest_frame_ms = 0;
  int frames = 0;
};
Wait frames_until_shown(bench::HeadlessFrames& frames, Screens& s, Db& db, ReportReader& reader, const Trigger& t) {
  Wait w;
  const auto begun = Clock::now();
  bool first = true;
  for (;;) {
    const auto frame_start = Clock::now();
    frames.frame([&](Ui& ui) {
      if (std::exchange(first, false)) t.start(s, db, &reader);
      t.draw(s, ui, db);
    });
    w.longest_frame_ms = std::max(w.longest_frame_ms, ms_since(frame_start));
    ++w.frames;
    if (t.shown(s)) break;
    (void)reader.wait_idle(std::chrono::milliseconds(16));
  }
  w.total_ms = ms_since(begun);
  return w;
}

void BM_ReportTrigger(benchmark::State& state, const Trigger* t) {
  const bool million = state.range(0) != 0;
  Db* db = bench::book_or_skip(state, million);
  if (db == nullptr) return;
  auto path = million ? bench::million_book_path() : bench::large_book_path();
  if (!path) return state.SkipWithError(path.error().c_str());
  ReportReader reader;
  reader.book_changes = [db] { return sqlite3_total_changes64(db->raw()); };
  if (auto opened = reader.open(*path); !opened) return state.SkipWithError(opened.error().c_str());
  bench::HeadlessFrames frames;
  double longest = 0;
  int frame_count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Screens s;
    if (t->before) {
      t->before(s, *db, &reader);
      // The figures the trigger replaces are on screen first.
      Trigger settle = *t;
      settle.start = [](Screens&, Db&, ReportReader*) {};
      if (t->shown_before) settle.shown = t->shown_before;
      (void)frames_until_shown(frames, s, *db, reader, settle);
    }
    state.ResumeTiming();
    const Wait w = frames_until_shown(frames, s, *db, reader, *t);
    state.SetIterationTime(w.total_ms / 1000.0);
    longest = std::max(longest, w.longest_frame_ms);
    frame_count = w.frames;
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = frame_count;
}

// The trigger's floor: its reads as plain SQL, one after the other, on the same book.
void BM_ReportTriggerFloor(benchmark::State& state, const Trigger* t) {
  Db* db = bench::book_or_skip(state, state.range(0) != 0);
  if (db == nullptr) return;
  std::string sql;
  for (const char* name : t->floors) {
    const std::string block = bench::floor_block(*db, name);
    if (block.empty()) return state.SkipWithError((std::string("no floor block ") + name).c_str());
    sql += block;
  }
  for (auto _ : state) {
    if (auto done = db->exec_batch(sql); !done) return state.SkipWithError(done.error().c_str());
  }
}

// Argument 1: the million-invoice book (QV_BENCH_MILLION=1); 0: the large book.
#define QV_TRIGGER(name, trigger)                                                      \
  BENCHMARK_CAPTURE(BM_ReportTrigger, name, &trigger)                                  \
      ->Arg(0)                                                                         \
      ->Arg(1)                                                                         \
      ->UseManualTime()                                                                \
      ->Unit(benchmark::kMillisecond)                                                  \
      ->Iterations(3);                                                                 \
  BENCHMARK_CAPTURE(BM_ReportTriggerFloor, name, &trigger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)

QV_TRIGGER(party_ledger_visit, kPartyLedgerVisit);
QV_TRIGGER(party_ledger_refresh, kPartyLedgerRefresh);
QV_TRIGGER(party_click, kPartyClick);
QV_TRIGGER(cash_book_visit, kCashBookVisit);
QV_TRIGGER(cash_book_refresh, kCashBookRefresh);
QV_TRIGGER(dashboard_start, kDashboardStart);
QV_TRIGGER(dashboard_refresh, kDashboardRefresh);
QV_TRIGGER(reports_visit, kReportsVisit);
QV_TRIGGER(reports_refresh, kReportsRefresh);

}  // namespace
}  // namespace qv
