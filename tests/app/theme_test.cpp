// apply_theme: the spacing, radii and palette it writes into the ImGui style, for both themes.
#include <gtest/gtest.h>

#include <cstring>

#include "app/theme.h"
#include "ui/kit/colors.h"

namespace qv {
namespace {

struct SlotCase {
  ImGuiCol slot;
  Color32 dark;
  Color32 light;
};

const SlotCase kSlots[] = {
    {ImGuiCol_Text, rgb(231, 237, 247), rgb(24, 37, 56)},
    {ImGuiCol_TextDisabled, rgb(148, 163, 184), rgb(88, 105, 128)},
    {ImGuiCol_WindowBg, rgb(17, 27, 46), rgb(255, 255, 255)},
    {ImGuiCol_PopupBg, rgb(17, 27, 46), rgb(255, 255, 255)},
    {ImGuiCol_Border, rgb(48, 63, 86), rgb(205, 216, 230)},
    {ImGuiCol_Separator, rgb(48, 63, 86), rgb(205, 216, 230)},
    {ImGuiCol_FrameBg, rgb(12, 21, 37), rgb(255, 255, 255)},
    {ImGuiCol_ScrollbarBg, rgb(12, 21, 37), rgb(255, 255, 255)},
    {ImGuiCol_TableRowBgAlt, rgb(20, 31, 51), rgb(236, 241, 248)},
    {ImGuiCol_Button, rgb(27, 39, 61), rgb(247, 249, 253)},
    {ImGuiCol_ButtonHovered, rgb(42, 61, 91), rgb(235, 242, 255)},
    {ImGuiCol_ButtonActive, rgb(69, 126, 255), rgb(69, 126, 255)},
    {ImGuiCol_Header, rgb(69, 126, 255), rgb(69, 126, 255)},
    {ImGuiCol_TextSelectedBg, rgb(69, 126, 255), rgb(69, 126, 255)},
    {ImGuiCol_TableRowBg, kTransparent, kTransparent},
};

TEST(Theme, WritesThePaletteOfEachTheme) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ImGuiStyle style;
    apply_theme(style, dark);
    for (const SlotCase& c : kSlots) {
      SCOPED_TRACE(ImGui::GetStyleColorName(c.slot));
      EXPECT_EQ(from_vec4(style.Colors[c.slot]), dark ? c.dark : c.light);
      // Straight alpha: an opaque colour is opaque, a transparent one is transparent black.
      EXPECT_FLOAT_EQ(style.Colors[c.slot].w, (dark ? c.dark : c.light).a / 255.0f);
    }
  }
}

TEST(Theme, SetsSpacingAndRadiiInBothThemes) {
  for (bool dark : {true, false}) {
    ImGuiStyle style;
    apply_theme(style, dark);
    EXPECT_EQ(style.ItemSpacing.x, 10.0f);
    EXPECT_EQ(style.ItemSpacing.y, 7.0f);
    EXPECT_EQ(style.FramePadding.x, 12.0f);
    EXPECT_EQ(style.FramePadding.y, 6.0f);
    EXPECT_EQ(style.WindowRounding, 12.0f);
    EXPECT_EQ(style.PopupRounding, 10.0f);
    EXPECT_EQ(style.FrameRounding, 8.0f);
    EXPECT_EQ(style.WindowBorderSize, 1.0f);
    EXPECT_EQ(style.FrameBorderSize, 1.0f);
  }
}

// Each call starts again from ImGui's own defaults, so nothing of the other theme survives.
TEST(Theme, DarkAfterLightIsExactlyTheFirstDark) {
  ImGuiStyle first;
  apply_theme(first, true);
  ImGuiStyle again = first;
  again.Colors[ImGuiCol_PlotLines] = ImVec4(1, 0, 1, 1);
  again.ItemSpacing = ImVec2(99, 99);
  apply_theme(again, false);
  apply_theme(again, true);
  EXPECT_EQ(std::memcmp(first.Colors, again.Colors, sizeof first.Colors), 0);
  EXPECT_EQ(again.ItemSpacing.x, first.ItemSpacing.x);
  EXPECT_EQ(again.ItemSpacing.y, first.ItemSpacing.y);
}

// The kit draws with its own copy of the theme's colours; the two must not drift apart.
TEST(Theme, AgreesWithTheKitsPalette) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const ThemeColors& t = theme_colors(dark);
    const Palette& k = palette(dark);
    EXPECT_EQ(t.text, k.text);
    EXPECT_EQ(t.weak_text, k.weak_text);
    EXPECT_EQ(t.strong_text, k.strong_text);
    EXPECT_EQ(t.faint_fill, k.faint_bg);
    EXPECT_EQ(t.border, k.separator);
    EXPECT_EQ(t.link, k.link);
    EXPECT_EQ(t.accent, k.accent);
  }
}

}  // namespace
}  // namespace qv
