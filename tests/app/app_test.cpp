// The shell driven headless: start-up, navigation, "↻ Refresh", the appearance switch, the top
// bar's texts and the panels' layout.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "app/theme.h"
#include "db/database.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/schema.h"

namespace qv {
namespace {

using test::AppDriver;
using test::StatementCounter;

std::string entry_text(Screen s) { return nav_item_text(s); }

std::pair<float, float> xy(ImVec2 v) { return {v.x, v.y}; }
using XY = std::pair<float, float>;

bool same_colors(const ImGuiStyle& a, const ImGuiStyle& b) {
  return std::memcmp(a.Colors, b.Colors, sizeof a.Colors) == 0;
}

TEST(AppStart, OpensTheBookAndStartsOnTheDashboardInTheDarkTheme) {
  AppDriver d;
  App& app = d.app();
  EXPECT_TRUE(std::filesystem::exists(d.env().data_folder() / "quorvanest.db"));
  EXPECT_EQ(app.screen, Screen::Dashboard);
  EXPECT_TRUE(app.dark_mode);
  EXPECT_EQ(d.uploads(), (std::vector<std::string>{"quorvanest_app_icon", "quorvanest_wordmark_light",
                                                    "quorvanest_wordmark_dark"}));
  EXPECT_TRUE(d.shows("quorvanest_wordmark_dark"));
  EXPECT_TRUE(d.shows("quorvanest_app_icon"));
  EXPECT_TRUE(d.shows("Dashboard"));
  EXPECT_TRUE(d.shows("Sales vs purchases — last 6 months"));
  // An idle shell asks for no further frame: the window sleeps until input arrives.
  EXPECT_FALSE(d.repaint_after().has_value());
}

TEST(AppStart, EveryStartIsDarkOnTheDashboardWhateverWasUsedLast) {
  test::TempEnv home;
  {
    AppDriver first({1280, 820}, &home);
    ASSERT_TRUE(first.click(entry_text(Screen::Reports)));
    ASSERT_TRUE(first.click("Light theme"));
  }
  AppDriver second({1280, 820}, &home);
  EXPECT_EQ(second.app().screen, Screen::Dashboard);
  EXPECT_TRUE(second.app().dark_mode);
}

TEST(AppStart, ADataFolderThatCannotBeCreatedStopsWithStatus101) {
  test::TempEnv env;
  test::write_file(env.root() / "not_a_folder", "x");
  env.set_env("XDG_DATA_HOME", (env.root() / "not_a_folder").string());
  EXPECT_EXIT({ AppDriver d({1280, 820}, &env); }, testing::ExitedWithCode(101), "^Failed to open database: .+");
}

// A book the schema cannot be brought up to date on stops the start with status 101; here one
// of a newer release, whose layout this build must not touch.
TEST(AppStart, ABookThatCannotBeBroughtUpToDateStopsWithStatus101) {
  test::TempEnv env;
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->exec_batch("PRAGMA user_version = " + std::to_string(kSchemaVersion + 1)));
  }
  EXPECT_EXIT({ AppDriver d({1280, 820}, &env); }, testing::ExitedWithCode(101),
              "^Failed to open database: the book has layout version [0-9]+ from a newer Quorvanest");
}

// One program per book: a second start on a book that another running program holds stops
// with status 101 before it builds a screen; once the first has ended, the book opens again.
TEST(AppStart, ASecondProgramOnTheSameBookStopsUntilTheFirstEnds) {
  test::TempEnv home;
  int ready[2];
  int quit[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(quit), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    char c = 'r';
    {
      AppDriver d({1280, 820}, &home);
      if (::write(ready[1], &c, 1) != 1) ::_exit(2);
      if (::read(quit[0], &c, 1) != 1) ::_exit(3);
    }
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EXIT({ AppDriver d({1280, 820}, &home); }, testing::ExitedWithCode(101),
              "^Failed to open database: the book is already open in another Quorvanest window\\.\n$");
  ASSERT_EQ(::write(quit[1], &c, 1), 1);
  int status = -1;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {ready[0], ready[1], quit[0], quit[1]}) ::close(fd);

  AppDriver again({1280, 820}, &home);
  EXPECT_TRUE(again.app().book_lock.held());
  EXPECT_EQ(again.app().screen, Screen::Dashboard);
}

TEST(Navigation, OnlyTheDashboardIsMadeAtStartAndEachOtherScreenOnItsFirstVisit) {
  AppDriver d;
  App& app = d.app();
  for (Screen s : all_screens())
    EXPECT_EQ(app.made[static_cast<std::size_t>(s)], s == Screen::Dashboard) << screen_label(s);
  for (Screen s : all_screens()) {
    ASSERT_TRUE(d.click(entry_text(s)));
    EXPECT_TRUE(app.made[static_cast<std::size_t>(s)]) << screen_label(s);
  }
}

TEST(Navigation, EachEntryOnlyChangesTheScreenOfAnUnchangedBook) {
  AppDriver d;
  App& app = d.app();
  for (Screen s : all_screens()) ASSERT_TRUE(d.click(entry_text(s)));
  // Every screen made and the book unchanged since: switching reads nothing.
  StatementCounter statements(app.db);
  for (Screen s : all_screens()) {
    SCOPED_TRACE(std::string(screen_label(s)));
    ASSERT_TRUE(d.click(entry_text(s)));
    EXPECT_EQ(app.screen, s);
    // The new section shows in the top bar at once, and the page is the chosen screen's.
    EXPECT_TRUE(d.shows(breadcrumb(s)));
    EXPECT_TRUE(d.shows(screen_description(s)));
    const ProbeItem* entry = d.find(entry_text(s));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->selected);
  }
  // Choosing the entry already shown changes nothing either.
  ASSERT_TRUE(d.click(entry_text(Screen::Settings)));
  EXPECT_EQ(app.screen, Screen::Settings);
  EXPECT_EQ(statements.count(), 0);
}

TEST(Refresh, EveryScreenButExportReadsItsDataAgain) {
  AppDriver d;
  App& app = d.app();
  // The report screens read on the report reader's connection; its reads are counted apart.
  std::atomic<int> reader_reads = 0;
  ASSERT_TRUE(app.report_reader && app.report_reader->is_open());
  app.report_reader->before_read = [&] { ++reader_reads; };
  for (Screen s : all_screens()) {
    SCOPED_TRACE(std::string(screen_label(s)));
    ASSERT_TRUE(d.click(entry_text(s)));
    d.frame(3);
    StatementCounter statements(app.db);
    reader_reads = 0;
    ASSERT_TRUE(d.click("\u21BB Refresh"));
    d.frame();
    // Every screen but Export reads its data again; the export screen holds none.
    if (s == Screen::Export) EXPECT_EQ(statements.count() + reader_reads, 0);
    else EXPECT_GT(statements.count() + reader_reads, 0);
    EXPECT_EQ(app.screen, s);
  }
}

TEST(Appearance, TheSwitchFlipsPaletteAndWordmarkAndBack) {
  AppDriver d;
  App& app = d.app();
  const ImGuiStyle dark_style = ImGui::GetStyle();
  const ProbeItem* selected = d.find(entry_text(Screen::Dashboard));
  ASSERT_NE(selected, nullptr);
  ASSERT_TRUE(selected->fill.has_value());
  EXPECT_EQ(*selected->fill, rgb(35, 67, 112));

  ASSERT_TRUE(d.click("Light theme"));
  EXPECT_FALSE(app.dark_mode);
  EXPECT_EQ(app.screen, Screen::Dashboard);
  ImGuiStyle light_style;
  apply_theme(light_style, false);
  EXPECT_TRUE(same_colors(ImGui::GetStyle(), light_style));
  EXPECT_TRUE(d.shows("quorvanest_wordmark_light"));
  EXPECT_FALSE(d.shows("quorvanest_wordmark_dark"));
  selected = d.find(entry_text(Screen::Dashboard));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->fill, rgb(228, 237, 255));
  EXPECT_EQ(selected->text_color, rgb(24, 47, 82));
  const ProbeItem* description = d.find(screen_description(Screen::Dashboard));
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->text_color, rgb(36, 76, 135));
  // Choosing the theme already in use applies it again and changes nothing.
  ASSERT_TRUE(d.click("Light theme"));
  EXPECT_FALSE(app.dark_mode);
  EXPECT_TRUE(same_colors(ImGui::GetStyle(), light_style));

  ASSERT_TRUE(d.click("Dark theme"));
  EXPECT_TRUE(app.dark_mode);
  EXPECT_TRUE(same_colors(ImGui::GetStyle(), dark_style));
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, dark_style.ItemSpacing.x);
  EXPECT_EQ(ImGui::GetStyle().FrameRounding, dark_style.FrameRounding);
  EXPECT_TRUE(d.shows("quorvanest_wordmark_dark"));
  selected = d.find(entry_text(Screen::Dashboard));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->fill, rgb(35, 67, 112));
  EXPECT_EQ(selected->text_color, kWhite);
}

TEST(Layout, PanelsHaveTheirPlacesAndSizes) {
  AppDriver d;
  const ImGuiWindow* nav = ImGui::FindWindowByName("nav");
  const ImGuiWindow* top = ImGui::FindWindowByName("top_bar");
  const ImGuiWindow* central = ImGui::FindWindowByName("Central");
  ASSERT_TRUE(nav && top && central);
  EXPECT_EQ(xy(nav->Pos), XY(0, 0));
  EXPECT_EQ(xy(nav->Size), XY(224, 820));
  EXPECT_EQ(xy(top->Pos), XY(224, 0));
  EXPECT_EQ(xy(top->Size), XY(1280 - 224, 68));
  EXPECT_EQ(xy(central->Pos), XY(224, 68));
  EXPECT_EQ(xy(central->Size), XY(1280 - 224, 820 - 68));
  EXPECT_EQ(xy(nav->WindowPadding), XY(14, 16));
  EXPECT_EQ(xy(top->WindowPadding), XY(20, 10));
  EXPECT_EQ(xy(central->WindowPadding), XY(20, 16));
}

TEST(Layout, AtTheMinimumHeightTheListScrollsAndTheFooterStaysInView) {
  AppDriver d(ImVec2(1024, 640));
  const ProbeItem* appearance = d.find("Appearance");
  const ProbeItem* version = d.find("v0.7.0  \u2022  Local & private");
  const ProbeItem* light = d.find("Light theme");
  ASSERT_TRUE(appearance && version && light);
  for (const ProbeItem* item : {appearance, version, light}) {
    EXPECT_TRUE(item->visible());
    EXPECT_LE(item->max.y, 640.0f - 16.0f);
  }
  EXPECT_LT(version->max.y, light->min.y + 1.0f);
  const ProbeItem* settings = d.find(entry_text(Screen::Settings));
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->visible());
  // The list scrolls to its last entry without covering the footer.
  ASSERT_TRUE(d.click(entry_text(Screen::Settings)));
  EXPECT_EQ(d.app().screen, Screen::Settings);
  settings = d.find(entry_text(Screen::Settings));
  ASSERT_NE(settings, nullptr);
  EXPECT_LT(settings->clip_max.y, d.find("v0.7.0  \u2022  Local & private")->min.y);
}

// At the smallest window the program allows, a list row's short texts (barcode, HSN, price)
// stand whole beside cut long ones, its edit and delete buttons stand inside the window or in
// the list's sideways scrolling area with its bar shown, and the edit button opens the record.
TEST(Layout, AtTheMinimumWindowTheListsKeepTheirRowActionsInView) {
  AppDriver d(ImVec2(1024, 640));
  App& app = d.app();
  Party party;
  party.name = "Shree Ganesh Hardware, Sanitary & Electrical Traders";
  party.gstin = "27AAPFS1234K1Z5";
  party.city = "Navi Mumbai (Vashi)";
  party.phone = "+91 98200 12345 / 022 2765 4321";
  party.email = "accounts.department@shreeganeshhardware.example.in";
  ASSERT_TRUE(save_customer(app.db, party));
  ASSERT_TRUE(save_supplier(app.db, party));
  Product product = Product::make();
  product.name = "Stainless steel hex bolt M12 x 75 mm, grade A4-80, box of 100";
  product.hsn_sac = "73181500";
  product.barcode = "8901234567890123";
  product.unit_price = 123456.78;
  product.stock_qty = 98765.5;
  product.reorder_level = 100;
  ASSERT_TRUE(save_product(app.db, product));

  struct Case {
    Screen screen;
    const char* edit;
    const char* remove;
    std::function<bool()> editing;
  };
  const Case cases[] = {
      {Screen::Customers, "Edit customer", "Delete customer", [&] { return app.customers.state.form_open; }},
      {Screen::Suppliers, "Edit supplier", "Delete supplier", [&] { return app.suppliers.state.form_open; }},
      {Screen::ProductsServices, "Edit product", "Delete product",
       [&] { return app.products.view == ProductsView::ProductForm; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(entry_text(c.screen));
    ASSERT_TRUE(d.click(entry_text(c.screen)));
    ASSERT_TRUE(d.click("\u21BB Refresh"));
    d.frame(3);
    for (const char* action : {c.edit, c.remove}) {
      SCOPED_TRACE(action);
      const ProbeItem* button = d.find(action);
      ASSERT_NE(button, nullptr);
      const bool whole = xy(button->clip_min) == xy(button->min) && xy(button->clip_max) == xy(button->max);
      const ImGuiWindow* area = ImGui::FindWindowByName(button->window.c_str());
      ASSERT_NE(area, nullptr);
      EXPECT_TRUE(whole || area->ScrollbarX) << "cut by the list's edge with no scroll bar to reach it";
      EXPECT_LE(button->max.y, 640.0f);
    }
    if (c.screen == Screen::ProductsServices) {
      for (const char* short_text : {"8901234567890123", "73181500"}) EXPECT_TRUE(d.shows(short_text)) << short_text;
    }
    ASSERT_TRUE(d.click(c.edit));
    EXPECT_TRUE(c.editing());
  }
}

TEST(Sidebar, CreditLinkOpensTheMakersSite) {
  AppDriver d;
  const ProbeItem* link = d.find("Halvenstrop");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->kind, "link");
  EXPECT_EQ(link->tooltip, "Visit halvenstrop.example");
  EXPECT_TRUE(d.shows("Smart business invoicing"));
  EXPECT_TRUE(d.shows("A product by"));
  ASSERT_TRUE(d.click("Halvenstrop"));
  EXPECT_EQ(d.opened(), (std::vector<std::string>{"https://halvenstrop.example"}));
  EXPECT_EQ(d.app().screen, Screen::Dashboard);
}

}  // namespace
}  // namespace qv
