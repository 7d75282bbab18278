#pragma once
// Drives the real App headless: an ImGui context with the program's embedded fonts and a
// display of the window's size, no window and no renderer, over a real database in a
// temporary home. A click is three frames (hover, press, release) and one more so that what
// it changed is drawn when the call returns.
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include "app/app.h"
#include "support/temp_env.h"
#include "ui/harness.h"
#include "ui/kit/fonts.h"
#include "ui/kit/probe.h"
#include "ui/kit/textures.h"

namespace qv::test {

class AppDriver {
 public:
  // Runs in `home` when given (several starts over one book), else in a temporary home of
  // its own.
  explicit AppDriver(ImVec2 display = {1280, 820}, TempEnv* home = nullptr);
  ~AppDriver();
  AppDriver(const AppDriver&) = delete;
  AppDriver& operator=(const AppDriver&) = delete;

  [[nodiscard]] App& app() { return *app_; }
  [[nodiscard]] TempEnv& env() { return *env_; }
  // Every file, folder or link the shell asked to open.
  [[nodiscard]] const std::vector<std::string>& opened() const { return *opened_; }
  // Names of the textures in the order they were uploaded.
  [[nodiscard]] const std::vector<std::string>& uploads() const { return *uploads_; }

  // Before each frame the driver waits (at most kReadBound) until the report readers are idle,
  // so a read asked in one frame is taken in the next; `wait_for_reads` false lets frames run
  // while reads are on their way.
  void frame(int count = 1);
  bool wait_for_reads = true;
  // true: opens start the platform's opener (a stand-in on PATH) and are watched as the
  // program watches them; false: every open starts and answers that it opened.
  bool real_opener = false;
  // The pointer and its left button as the next frames poll them, for a test that splits a
  // click between frames itself.
  void set_mouse(ImVec2 pos, bool down) {
    mouse_ = pos;
    mouse_down_ = down;
  }
  // Called in every frame once the pointer and button are set, before ImGui::NewFrame(), where
  // the program's frame loop corrects what the window system's back end polled.
  std::function<void(ImGuiIO&)> on_input_polled;
  // Called in every frame right after ImGui::NewFrame() and right after ImGui::Render(), where
  // the program's frame loop reads the frame.
  std::function<void()> on_frame_begun;
  std::function<void()> on_frame_rendered;
  // Clicks the only widget whose caption or tooltip is `label`, scrolling it into view first.
  // Fails the test and returns false when there is none or several.
  bool click(std::string_view label);
  // The same for the only widget with this kit id (a field: it takes the keyboard).
  bool click_id(std::string_view id);

  [[nodiscard]] const std::vector<ProbeItem>& items() const { return probe_.items(); }
  [[nodiscard]] std::vector<const ProbeItem*> find_all(std::string_view label) const;
  [[nodiscard]] const ProbeItem* find(std::string_view label) const;
  [[nodiscard]] bool shows(std::string_view text) const { return !find_all(text).empty(); }
  // The repaint the last frame asked for, if any.
  [[nodiscard]] std::optional<double> repaint_after() const { return repaint_after_; }

 private:
  bool click_where(const std::function<const ProbeItem*()>& find_it, const std::string& what,
                   const std::function<std::size_t()>& count);

  std::optional<TempEnv> own_env_;
  TempEnv* env_ = nullptr;
  std::shared_ptr<std::vector<std::string>> opened_ = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<std::string>> uploads_ = std::make_shared<std::vector<std::string>>();
  ImGuiContext* ctx_ = nullptr;
  std::unique_ptr<TextureStore> textures_;
  Probe probe_;
  std::unique_ptr<App> app_;
  ImVec2 mouse_{-10000, -10000};
  bool mouse_down_ = false;
  std::optional<double> repaint_after_;
};

// The real App for a Harness that draws the whole application (HarnessOptions::window =
// false), over the book in the current home, with textures that are only numbered.
struct HeadlessApp {
  HeadlessApp();
  std::uintptr_t next_texture = 100;
  TextureStore textures;
  std::unique_ptr<App> app;
};

// The program's fonts on one atlas built once for the test binary.
[[nodiscard]] const Fonts& test_fonts();

// The harness over the whole program: App::update opens the book and lays out its own panels,
// on a display tall enough that a road needs no scrolling.
[[nodiscard]] inline HarnessOptions whole_application() {
  HarnessOptions o;
  o.open_database = false;
  o.window = false;
  o.display = ImVec2(1280, 1600);
  return o;
}

// A stored customer or supplier of that name: a conversion or a recurring run needs its
// document to name a party that exists.
[[nodiscard]] inline Id stored_party_named(Db& db, bool customer, const std::string& name) {
  auto r = db.execute(customer ? "INSERT INTO customers (name) VALUES (?1)" : "INSERT INTO suppliers (name) VALUES (?1)",
                      name);
  return r ? db.last_insert_rowid() : 0;
}

// Counts the SQL statements a connection runs while it lives.
class StatementCounter {
 public:
  explicit StatementCounter(Db& db);
  ~StatementCounter();
  StatementCounter(const StatementCounter&) = delete;
  StatementCounter& operator=(const StatementCounter&) = delete;
  [[nodiscard]] int count() const { return count_; }

 private:
  Db& db_;
  int count_ = 0;
};

// What the book's files hold and how often another connection saw it change: equal before and
// after means nothing was written.
class BookWatch {
 public:
  BookWatch();
  ~BookWatch();
  BookWatch(const BookWatch&) = delete;
  BookWatch& operator=(const BookWatch&) = delete;
  // PRAGMA data_version as a second connection reads it, the sizes of the file and its
  // write-ahead log, and a hash of their bytes.
  [[nodiscard]] std::string state() const;

 private:
  std::filesystem::path path_;
  sqlite3* peer_ = nullptr;
};

// A screen's status texts in the App: its error line and its success line (null where the
// screen has none), so a test can fill and empty them on any screen.
struct StatusTexts {
  std::string* error = nullptr;
  std::string* success = nullptr;
};
[[nodiscard]] StatusTexts status_texts(App& app, Screen screen);

class Harness;
// Harness::status_faults on the screen the App shows, with a long error text and a success text
// of two lines; the texts the screen held come back afterwards.
[[nodiscard]] std::vector<std::string> status_faults_on_screen(Harness& h, App& app);

}  // namespace qv::test
