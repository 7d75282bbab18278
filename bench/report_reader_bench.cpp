// The report screens on the large and the million-invoice book as a user waits for them: each
// trigger (a visit, "↻ Refresh", a click on a party, the Dashboard's start) runs through the screen's
// frames with the program's report reader, every frame timed until the figures show; the
// iteration's time is that whole wait, and "longest_frame_ms" the longest frame in it (the
// window answers as long as it stays small). Beside each, "_floor": the plain-SQL floors of the
// reads it waits for (report_queries_floor.sql), summed, on the same book in the same run.
// The "program_" cases run the same triggers in the whole program: an App on the book as its
// own file, every frame App::update, the screen's new figures taken over the ones it shows.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "book_generator.h"
#include "book_or_skip.h"
#include "db/report_reader.h"
#include "floor_blocks.h"
#include "headless_frames.h"
#include "ui/cash_book/cash_book.h"
#include "ui/dashboard/dashboard.h"
#include "ui/kit/textures.h"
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

// The program on a book: an App started with the cached book linked in as its own file, in a
// headless window of its own (the atlas, a context of the window's size, numbered textures).
// One per book for the whole run, so each trigger finds the figures of the one before on screen.
class Program {
 public:
  static Result<Program*> on(bool million) {
    static std::unique_ptr<Program> programs[2];
    std::unique_ptr<Program>& p = programs[million ? 1 : 0];
    if (!p) {
      QV_TRY(book, million ? bench::million_book_path() : bench::large_book_path());
      p.reset(new Program());
      if (auto started = p->start(book, million); !started) {
        p.reset();
        return fail(started.error());
      }
    }
    return p.get();
  }
  ~Program() {
    window_.make_current();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  App& app() { return *app_; }
  // One frame of the whole window.
  void frame() {
    window_.bare_frame([&](Ui& ui) {
      ui.textures = &textures_;
      app_->update(ui);
    });
  }

 private:
  Program() = default;
  Result<void> start(const std::string& book, bool million) {
    home_ = std::filesystem::temp_directory_path() /
            ("qv_bench_program_" + std::to_string(getpid()) + (million ? "_1m" : "_100k"));
    const auto data = home_ / "quorvanest" / "Quorvanest" / "data";
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    std::filesystem::create_directories(data, ec);
    if (!ec) std::filesystem::create_symlink(book, data / "quorvanest.db", ec);
    if (ec) return fail("Unable to make the program's home: " + ec.message());
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string kept = before ? before : "";
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    window_.make_current();
    CreationContext context{textures_};
    app_ = std::make_unique<App>(App::make(context));
    if (before) {
      setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    if (!app_->report_reader || !app_->report_reader->is_open()) return fail("The program's report reader did not open.");
    return {};
  }

  std::filesystem::path home_;
  bench::HeadlessFrames window_;
  std::uintptr_t next_texture_ = 100;
  TextureStore textures_{[this](const unsigned char*, int w, int h) -> Result<Texture> {
                           return Texture{reinterpret_cast<ImTextureID>(next_texture_++), w, h};
                         },
                         [](const Texture&) {}};
  std::unique_ptr<App> app_;
};

// A trigger in the program: `before` (untimed) brings it to where the trigger starts; `start`
// runs at the head of the first timed frame, as the top bar's "↻ Refresh" or a sidebar click
// does inside App::update; `shown`: the trigger's figures are on screen.
struct ProgramTrigger {
  void (*before)(App&);
  void (*start)(App&);
  bool (*shown)(const App&);
};

constexpr std::size_t slot_of(Screen s) { return static_cast<std::size_t>(s); }

bool program_ledger_shown(const App& a) {
  const OutstandingScreen& s = a.outstanding;
  return s.has_figures && !s.figures_read.reading() && !s.ledger_read.reading() && s.ledger_of != 0;
}
bool program_dashboard_shown(const App& a) { return a.dashboard.has_figures && !a.dashboard.figures_read.reading(); }

// The party ledger as a program just started meets it: nothing read yet, another screen shown.
void unvisited_ledger(App& a) {
  show_screen(a, Screen::Settings);
  a.outstanding = OutstandingScreen{};
  a.made[slot_of(Screen::PartyLedger)] = false;
}
// The party ledger shown with the busiest customer's ledger beside the balances.
void ledger_with_party(App& a) {
  show_screen(a, Screen::PartyLedger);
  if (a.outstanding.selected_party_id != 0) return;
  a.outstanding.selected_party_id = bench::busiest(a.db, bench::kBusiestCustomer);
  a.outstanding.selected_is_customer = true;
  a.outstanding.ledger_party_name = "busiest customer";
  load_party_ledger(a.outstanding, a.db);
}
void unvisited_dashboard(App& a) {
  show_screen(a, Screen::Settings);
  a.dashboard = DashboardScreen{};
  a.made[slot_of(Screen::Dashboard)] = false;
}

const ProgramTrigger kProgramLedgerVisit{&unvisited_ledger, [](App& a) { show_screen(a, Screen::PartyLedger); },
                                         [](const App& a) {
                                           return a.outstanding.has_figures && !a.outstanding.figures_read.reading();
                                         }};
const ProgramTrigger kProgramLedgerRefresh{&ledger_with_party, &reload_current_screen, &program_ledger_shown};
const ProgramTrigger kProgramDashboardVisit{&unvisited_dashboard, [](App& a) { show_screen(a, Screen::Dashboard); },
                                            &program_dashboard_shown};
const ProgramTrigger kProgramDashboardRefresh{[](App& a) { show_screen(a, Screen::Dashboard); },
                                              &reload_current_screen, &program_dashboard_shown};

// Frames of the whole program until `shown`, sleeping between them until the reader is idle or
// the next 60 Hz frame is due, as the frame loop does.
Wait program_frames_until(Program& p, void (*start)(App&), bool (*shown)(const App&)) {
  Wait w;
  const auto begun = Clock::now();
  for (;;) {
    const auto frame_start = Clock::now();
    if (start != nullptr) std::exchange(start, nullptr)(p.app());
    p.frame();
    w.longest_frame_ms = std::max(w.longest_frame_ms, ms_since(frame_start));
    ++w.frames;
    if (shown(p.app())) break;
    (void)p.app().report_reader->wait_idle(std::chrono::milliseconds(16));
  }
  w.total_ms = ms_since(begun);
  return w;
}

// The time from the trigger to its figures on screen, through App::update; "longest_frame_ms"
// is the longest frame in it (the frame that takes the new figures among them).
void BM_ReportTrigger(benchmark::State& state, const ProgramTrigger* t) {
  const bool million = state.range(0) != 0;
  if (bench::book_or_skip(state, million) == nullptr) return;  // frozen today; the book written once
  auto program = Program::on(million);
  if (!program) return state.SkipWithError(program.error().c_str());
  Program& p = **program;
  double longest = 0;
  int frame_count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t->before(p.app());
    // Whatever `before` asked is on screen first, and the reader has freed what it let go.
    (void)program_frames_until(p, nullptr, [](const App& a) { return a.report_reader->idle(); });
    p.frame();
    state.ResumeTiming();
    const Wait w = program_frames_until(p, t->start, t->shown);
    state.SetIterationTime(w.total_ms / 1000.0);
    longest = std::max(longest, w.longest_frame_ms);
    frame_count = w.frames;
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = frame_count;
}

#define QV_PROGRAM_TRIGGER(name, trigger) \
  BENCHMARK_CAPTURE(BM_ReportTrigger, name, &trigger)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)

QV_PROGRAM_TRIGGER(program_party_ledger_visit, kProgramLedgerVisit);
QV_PROGRAM_TRIGGER(program_party_ledger_refresh, kProgramLedgerRefresh);
QV_PROGRAM_TRIGGER(program_dashboard_visit, kProgramDashboardVisit);
QV_PROGRAM_TRIGGER(program_dashboard_refresh, kProgramDashboardRefresh);

}  // namespace
}  // namespace qv
