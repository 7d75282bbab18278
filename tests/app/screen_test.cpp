// The navigation and top-bar texts of every screen, and that the fonts can draw all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/screen.h"
#include "app/shell.h"
#include "ui/kit/fonts.h"

namespace qv {
namespace {

// The texts stand in the screen table; these check that the shell shows each row's texts
// where they belong, for every screen in Screen order.
TEST(ScreenTexts, TheSidebarShowsEveryRowInScreenOrderUnderItsCaption) {
  test::AppDriver d;
  d.frame();
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < kScreenCount; ++i) {
    const ScreenRow& row = screen_table()[i];
    SCOPED_TRACE(std::string(row.label));
    EXPECT_EQ(static_cast<std::size_t>(row.screen), i);
    EXPECT_EQ(all_screens()[i], row.screen);
    EXPECT_EQ(&screen_row(row.screen), &row);
    EXPECT_EQ(nav_item_text(row.screen), std::string(row.icon) + "   " + std::string(row.label));
    if (!row.caption.empty()) expected.emplace_back(row.caption);
    expected.push_back(nav_item_text(row.screen));
  }
  // The sidebar's texts, in drawing order, between the credits and the version line.
  std::vector<std::string> shown;
  for (const ProbeItem& item : d.items()) {
    if (item.window.find("sidebar_navigation") == std::string::npos) continue;
    if (!item.label.empty()) shown.push_back(item.label);
  }
  EXPECT_EQ(shown, expected);
}

TEST(ScreenTexts, EachScreenShowsItsTopBarWhenChosen) {
  test::AppDriver d;
  for (const ScreenRow& row : screen_table()) {
    SCOPED_TRACE(std::string(row.label));
    d.app().screen = row.screen;
    d.frame();
    EXPECT_EQ(breadcrumb(row.screen), "Quorvanest  /  " + std::string(row.section));
    EXPECT_TRUE(d.shows("Quorvanest  /  " + std::string(row.section)));
    EXPECT_TRUE(d.shows(row.description));
  }
}

// Decodes UTF-8 into the 16-bit characters this ImGui build draws.
std::vector<unsigned> codepoints(std::string_view s) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

TEST(ScreenTexts, TheFontsDrawEveryCharacterOfTheShell) {
  const Fonts& fonts = test::test_fonts();
  struct Case {
    std::string text;
    float size;
    bool strong;
  };
  std::vector<Case> cases = {
      {std::string(kVersionLine), kSmallSize, false}, {std::string(kRefreshLabel), kBodySize, false},
      {std::string(kSunLabel), kBodySize, false},     {std::string(kMoonLabel), kBodySize, false},
      {"Smart business invoicing", 10.5f, false},     {"A product by", 9.5f, false},
  };
  for (const ScreenRow& e : screen_table()) {
    cases.push_back({nav_item_text(e.screen), kBodySize, false});
    cases.push_back({nav_item_text(e.screen), kBodySize, true});
    if (!e.caption.empty()) cases.push_back({std::string(e.caption), 10.0f, true});
    cases.push_back({breadcrumb(e.screen), kSmallSize, false});
    cases.push_back({std::string(screen_description(e.screen)), 15.0f, true});
  }
  for (const Case& c : cases) {
    ImFont* font = fonts.get(c.size, c.strong);
    ASSERT_NE(font, nullptr);
    for (unsigned cp : codepoints(c.text)) {
      ASSERT_LE(cp, 0xFFFFu) << c.text;
      EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
          << "U+" << std::hex << cp << " in \"" << c.text << "\"";
    }
  }
}

// Settings carries the gear sign "⚙" (U+2699) of the text font, not the icon font's cog, and
// the atlas holds a drawn glyph for it in the sidebar's font.
TEST(ScreenTexts, TheSettingsEntryShowsTheGearOfTheTextFont) {
  const ScreenRow& settings = screen_row(Screen::Settings);
  EXPECT_EQ(std::string(settings.icon), "\u2699");
  test::AppDriver d;
  d.frame();
  EXPECT_TRUE(d.shows("\u2699   Settings"));
  const Fonts& fonts = test::test_fonts();
  for (const bool strong : {false, true}) {
    SCOPED_TRACE(strong);
    const ImFontGlyph* gear = fonts.get(kBodySize, strong)->FindGlyphNoFallback(0x2699);
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->Visible);
    EXPECT_GT(gear->X1 - gear->X0, 4.0f);
  }
}

}  // namespace
}  // namespace qv
