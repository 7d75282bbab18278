/*
 * Runs the whole application without a window for tests. AppDriver owns an ImGui context on a
 * shared font atlas, a texture store that hands out made-up ids, and an App, and it steps frames
 * with a simulated mouse. A probe records the widgets of each frame. find and click look items up
 * by label, tooltip or id and act only when exactly one matches, scrolling it into view first.
 * StatementCounter and BookWatch watch the SQLite database from outside, while status_texts and
 * status_faults_on_screen fill a screen's status lines with testing text and then restore them.
 */
#include "app/app_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "db/database.h"
#include "support/temp_env.h"
#include "ui/harness.h"
#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"

namespace qv::test {
namespace {

// One atlas for the whole test binary: building fifteen sizes of three fonts takes a while.
struct SharedFonts {
  ImFontAtlas atlas;
  Fonts fonts;
  SharedFonts() {
    // Loads the fonts into the atlas; the pixel query below then builds the atlas image.
    fonts = load_fonts(atlas);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    // No GPU is involved: any nonzero id marks the atlas texture as present, which ImGui needs
    // before a frame.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1)));
  }
};

SharedFonts& shared_fonts() {
  // Allocated and never deleted, so the atlas outlives every context created on it, whatever order
  // statics are destroyed in at exit.
  static SharedFonts* fonts = new SharedFonts();  // lives until exit, like the program's atlas
  return *fonts;
}

}  // namespace

const Fonts& test_fonts() { return shared_fonts().fonts; }

HeadlessApp::HeadlessApp()
    : textures([this](const unsigned char*, int w, int h) -> Result<Texture> {
        // Each upload gets the next counter value as its id; nothing is freed.
        return Texture{reinterpret_cast<ImTextureID>(next_texture++), w, h};
      },
               [](const Texture&) {}) {
  CreationContext context{textures};
  app = create_app(context);
}

AppDriver::AppDriver(ImVec2 display, TempEnv* home) {
  // A given TempEnv is used as is; otherwise the driver owns one, and env_ points at whichever is
  // in use.
  if (home) {
    env_ = home;
  } else {
    own_env_.emplace();
    env_ = &*own_env_;
  }
  SharedFonts& shared = shared_fonts();
  ctx_ = ImGui::CreateContext(&shared.atlas);
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  // No ini or log files are written during tests.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display;
  // Each frame advances time by one sixtieth of a second.
  io.DeltaTime = 1.0f / 60.0f;
  io.FontDefault = shared.fonts.body();
  // The monotonic clock is pinned one hour past the zero instant, so time-based UI behaves the
  // same on every run.
  set_test_mono_clock(Instant{} + std::chrono::hours(1));

  // The handle is copied into the uploader so the lambda appends to the same list the driver
  // reads.
  auto uploads = uploads_;
  // Ids start at 100, so upload i gets id 100 + i, which the naming loop below relies on.
  std::uintptr_t next = 100;
  textures_ = std::make_unique<TextureStore>(
      [uploads, next](const unsigned char*, int w, int h) mutable -> Result<Texture> {
        // An empty placeholder, replaced by the texture's name afterwards where the name is known.
        uploads->push_back("");
        return Texture{reinterpret_cast<ImTextureID>(next++), w, h};
      },
      [](const Texture&) {});
  // The uploader cannot see the name; the store's own map gives it after each upload.
  CreationContext context{*textures_};
  app_ = std::make_unique<App>(App::make(context));
  // For each named texture that is found, the upload whose id is 100 + i gets its name; id 102,
  // for example, names entry 2.
  for (const char* name : {"quorvanest_app_icon", "quorvanest_wordmark_light", "quorvanest_wordmark_dark"}) {
    auto t = textures_->find(name);
    for (std::size_t i = 0; t && i < uploads_->size(); ++i) {
      if (reinterpret_cast<std::uintptr_t>(t->id) == 100 + i) (*uploads_)[i] = name;
    }
  }
  // Two frames let the first layout settle before a test looks at the screen.
  frame(2);
}

AppDriver::~AppDriver() {
  // The app goes first, then the texture store it uses, and the ImGui context last.
  app_.reset();
  textures_.reset();
  ImGui::DestroyContext(ctx_);
  // Unpins the clock for whatever runs next.
  set_test_mono_clock(std::nullopt);
}

void AppDriver::frame(int count) {
  for (int i = 0; i < count; ++i) {
    // Before each frame the driver waits for background report reads, and the test fails if one
    // takes longer than kReadBound.
    if (wait_for_reads && !wait_for_report_readers(kReadBound))
      ADD_FAILURE() << "AppDriver: a report read did not end within " << kReadBound.count() << " ms";
    ImGuiIO& io = ImGui::GetIO();
    // The simulated mouse is applied before NewFrame so this frame sees it.
    io.MousePos = mouse_;
    io.MouseDown[0] = mouse_down_;
    if (on_input_polled) on_input_polled(io);
    ImGui::NewFrame();
    if (on_frame_begun) on_frame_begun();
    probe_.begin_frame();
    Ui ui;
    ui.dark = app_->dark_mode;
    ui.fonts = &shared_fonts().fonts;
    ui.now = mono_now();
    ui.textures = textures_.get();
    ui.probe = &probe_;
    // Every target asked to open is recorded; a real opener starts only when real_opener is set,
    // otherwise the answer is immediate and empty.
    ui.open = [opened = opened_, real = real_opener](const std::string& target) -> Result<OpenerWatch> {
      opened->push_back(target);
      if (real) return start_opener(target);
      return OpenerWatch::answered({});
    };
    app_->update(ui);
    // Kept so tests can see when the app asked to be drawn again.
    repaint_after_ = ui.repaint_after;
    probe_.end_frame();
    ImGui::Render();
    if (on_frame_rendered) on_frame_rendered();
  }
}

std::vector<const ProbeItem*> AppDriver::find_all(std::string_view label) const {
  std::vector<const ProbeItem*> out;
  for (const ProbeItem& item : probe_.items())
    if (item.label == label || item.tooltip == label) out.push_back(&item);
  return out;
}

const ProbeItem* AppDriver::find(std::string_view label) const {
  auto all = find_all(label);
  // Null when nothing matches or more than one item does.
  return all.size() == 1 ? all.front() : nullptr;
}

bool AppDriver::click(std::string_view label) {
  return click_where([&] { return find(label); }, "widget \"" + std::string(label) + "\"",
                     [&] { return find_all(label).size(); });
}

bool AppDriver::click_id(std::string_view id) {
  const auto by_id = [&]() -> const ProbeItem* {
    const ProbeItem* found = nullptr;
    for (const ProbeItem& i : items())
      if (i.id == id) {
        // A second match makes the lookup fail, so the search ends with null.
        if (found) return nullptr;
        found = &i;
      }
    return found;
  };
  return click_where(by_id, "widget with the id \"" + std::string(id) + "\"", [&] {
    return static_cast<std::size_t>(
        std::count_if(items().begin(), items().end(), [&](const ProbeItem& i) { return i.id == id; }));
  });
}

bool AppDriver::click_where(const std::function<const ProbeItem*()>& find_it, const std::string& what,
                            const std::function<std::size_t()>& count) {
  const ProbeItem* item = find_it();
  if (!item) {
    ADD_FAILURE() << "no single " << what << " on screen (" << count() << " found)";
    return false;
  }
  // An item out of sight gets a scroll request and two frames before it is looked up again.
  if (!item->visible()) {
    probe_.request_scroll_to(item->imgui_id);
    frame(2);
    item = find_it();
    // A user clicks once the scrolled page stands still: a section that came into sight may
    // still take its height.
    for (int n = 0; item && n < 10; ++n) {
      const ImVec2 was = item->min;
      frame();
      item = find_it();
      if (item && item->min.x == was.x && item->min.y == was.y) break;
    }
    if (!item || !item->visible()) {
      ADD_FAILURE() << what << " cannot be scrolled into view";
      return false;
    }
  }
  // Move, press, release and move away take one frame each, so ImGui sees hover, press and release
  // on the same item, and the hover ends after the click.
  mouse_ = item->centre();
  frame();
  mouse_down_ = true;
  frame();
  mouse_down_ = false;
  frame();
  mouse_ = {-10000, -10000};
  frame();
  return true;
}

namespace {

int on_statement(unsigned, void* counter, void*, void*) {
  // Counts every statement SQLite reports; the return value of 0 is what the trace callback must
  // return.
  ++*static_cast<int*>(counter);
  return 0;
}

}  // namespace

StatementCounter::StatementCounter(Db& db) : db_(db) {
  // The trace is set on the database's own handle and removed by the destructor.
  sqlite3_trace_v2(db_.raw(), SQLITE_TRACE_STMT, on_statement, &count_);
}

StatementCounter::~StatementCounter() { sqlite3_trace_v2(db_.raw(), 0, nullptr, nullptr); }

BookWatch::BookWatch() {
  auto path = database_path();
  if (path) path_ = *path;
  // A separate read-only connection; the path stays empty when database_path fails.
  sqlite3_open_v2(path_.c_str(), &peer_, SQLITE_OPEN_READONLY, nullptr);
}

BookWatch::~BookWatch() { sqlite3_close(peer_); }

std::string BookWatch::state() const {
  sqlite3_stmt* st = nullptr;
  std::string version = "?";
  // data_version changes when another connection commits; "?" stays when the query fails.
  if (sqlite3_prepare_v2(peer_, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    version = std::to_string(sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
  // Equal strings mean the same version, the same sizes of the main and -wal files, and the same
  // hash of their joined bytes.
  return "data_version " + version + ", " + std::to_string(read_file(path_).size()) + " + " +
         std::to_string(read_file(path_.string() + "-wal").size()) + " bytes, same bytes " +
         std::to_string(std::hash<std::string>{}(read_file(path_) + read_file(path_.string() + "-wal")));
}

namespace {
StatusTexts lines_of(StatusLines& s) { return {&s.error, &s.flash}; }
}  // namespace

StatusTexts status_texts(App& app, Screen screen) {
  switch (screen) {
    // The dashboard has no status lines, so the null error makes callers skip it.
    case Screen::Dashboard: return {};  // no status line
    case Screen::SalesInvoices: return lines_of(app.invoices);
    case Screen::Quotations: return lines_of(app.quotations);
    case Screen::DeliveryChallans: return lines_of(app.challans);
    case Screen::Recurring: return lines_of(app.recurring);
    case Screen::PurchaseBills: return lines_of(app.purchases);
    case Screen::PurchaseOrders: return lines_of(app.purchase_orders);
    case Screen::CreditDebitNotes: return lines_of(app.notes);
    case Screen::Customers: return lines_of(app.customers.state);
    case Screen::Suppliers: return lines_of(app.suppliers.state);
    case Screen::ProductsServices: return lines_of(app.products);
    case Screen::Godowns: return lines_of(app.godowns);
    case Screen::Payments: return lines_of(app.payments);
    case Screen::Expenses: return lines_of(app.expenses);
    // Screens with only an error line return a null success line.
    case Screen::CashBank: return {&app.cash_book.error, nullptr};
    case Screen::PartyLedger: return {&app.outstanding.error, nullptr};
    case Screen::Reports: return {&app.reports.error, nullptr};
    case Screen::Export: return {&app.export_view.error, &app.export_view.message};
    case Screen::Settings: return {&app.settings.error, &app.settings.flash};
  }
  return {};
}

std::vector<std::string> status_faults_on_screen(Harness& h, App& app) {
  const StatusTexts t = status_texts(app, app.screen);
  // Without an error line there is nothing to check.
  if (!t.error) return {};
  // Copies are taken so the screen's own texts can be put back afterwards.
  const std::string error = *t.error;
  const std::string success = t.success ? *t.success : std::string();
  auto faults = h.status_faults([&](bool shown) {
    *t.error = shown ? "The book could not be read: a long message that runs on past the width any window gives "
                       "the strip, so that it has to end in an ellipsis and show whole on hover."
                     : "";
    if (t.success) *t.success = shown ? "Saved.\nA second line under it" : "";
  });
  *t.error = error;
  if (t.success) *t.success = success;
  h.frame();
  return faults;
}

}  // namespace qv::test
