#pragma once
// The side panel's and the top panel's bodies: branding, navigation, the appearance switch,
// the breadcrumb with the description, and "↻ Refresh".
#include <string>
#include <string_view>

#include "app/screen.h"
#include "ui/kit/colors.h"
#include "ui/kit/textures.h"
#include "ui/kit/ui.h"

namespace qv {

// The maker's site, opened by the credit link.
inline constexpr std::string_view kMakerSite = "https://halvenstrop.example";
inline constexpr std::string_view kMakerDomain = "halvenstrop.example";
inline constexpr std::string_view kVersionLine = "v0.7.0  \u2022  Local & private";
inline constexpr std::string_view kRefreshLabel = "\u21BB Refresh";
inline constexpr std::string_view kSunLabel = "\u2600";
// Font Awesome's moon: the crescent emoji lies outside the 16-bit characters this build draws.
inline constexpr std::string_view kMoonLabel = "\uF186";

// "icon, three spaces, label": the screen's sidebar entry, from its row of the screen table.
[[nodiscard]] std::string nav_item_text(Screen s);
// "Quorvanest  /  " and the section name.
[[nodiscard]] std::string breadcrumb(Screen s);

// Fills of the three panels and of the selected navigation entry.
[[nodiscard]] Color32 side_panel_fill(bool dark);
[[nodiscard]] Color32 top_panel_fill(bool dark);
[[nodiscard]] Color32 central_panel_fill(bool dark);
[[nodiscard]] Color32 nav_selected_fill(bool dark);
[[nodiscard]] Color32 nav_selected_text(bool dark);
[[nodiscard]] Color32 description_color(bool dark);

struct SidebarInputs {
  Screen& screen;
  bool& dark_mode;
  const Texture& app_icon;
  const Texture& wordmark_light;
  const Texture& wordmark_dark;
};

void sidebar(Ui& ui, SidebarInputs& in);
void top_bar(Ui& ui, Screen screen, bool dark_mode, bool& refresh_requested);

// Sets the theme flag and restyles ImGui with the chosen palette (the appearance switch).
void choose_theme(Ui& ui, bool& dark_mode, bool dark);

}  // namespace qv
