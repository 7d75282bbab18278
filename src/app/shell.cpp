#include "app/shell.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "app/app.h"
#include "app/theme.h"
#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/widgets.h"

namespace qv {
namespace {

constexpr float kSidebarFooterHeight = 68.0f;

void texture_image(Ui& ui, const Texture& texture, std::string_view name, ImVec2 size) {
  place_next(ui, size);
  ImGui::Image(texture.id, size);
  ProbeRecord r;
  r.kind = "image";
  r.label = name;
  r.interactive = false;
  record_item(ui, r);
  after_item(ui);
}

void credits_block(Ui& ui) {
  RowOptions row;
  row.min_height = 0;
  row.spacing = 2;
  begin_row(ui, row);
  label(ui, styled("A product by").sized(9.5f).make_weak());
  const std::string tooltip = "Visit " + std::string(kMakerDomain);
  hyperlink(ui, "Halvenstrop", std::string(kMakerSite), tooltip, 9.5f);
  end_row(ui);
}

void brand_wordmark(Ui& ui, const SidebarInputs& in) {
  space(ui, 4);
  if (in.dark_mode)
    texture_image(ui, in.wordmark_dark, "quorvanest_wordmark_dark", ImVec2(118.0f, 24.3f));
  else
    texture_image(ui, in.wordmark_light, "quorvanest_wordmark_light", ImVec2(118.0f, 24.3f));
  label(ui, styled("Smart business invoicing").sized(10.5f).make_weak());
  credits_block(ui);
}

void brand_block(Ui& ui, const SidebarInputs& in) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, ImGui::GetStyle().ItemSpacing.y));
  ImGui::BeginGroup();
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  texture_image(ui, in.app_icon, "quorvanest_app_icon", ImVec2(52.0f, 52.0f));
  const float icon_right = ImGui::GetItemRectMax().x;
  ImGui::SetCursorScreenPos(ImVec2(icon_right, top_left.y));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 1.0f));
  ImGui::BeginGroup();
  brand_wordmark(ui, in);
  ImGui::EndGroup();
  ImGui::PopStyleVar();
  ImGui::EndGroup();
  ImGui::PopStyleVar();
}

void nav_section(Ui& ui, std::string_view caption) {
  space(ui, 10);
  label(ui, styled(std::string(caption)).sized(10.0f).make_strong().make_weak());
  space(ui, 2);
}

// A click only changes the current screen: no screen state is touched and nothing reloads.
void nav_item(Ui& ui, Screen& screen, const ScreenRow& entry) {
  const bool selected = screen == entry.screen;
  ButtonOptions o;
  o.min_size = ImVec2(ImGui::GetContentRegionAvail().x, 34.0f);
  o.frameless = true;
  o.selected = selected;
  if (selected) {
    o.strong = true;
    o.fill = nav_selected_fill(ui.dark);
    o.text_color = nav_selected_text(ui.dark);
  } else {
    o.fill = kTransparent;
  }
  // The chosen entry's bold caption may be wider than the panel with the theme's side padding:
  // the padding gives way, so the entry stays as wide as the panel and its caption whole.
  const std::string caption = nav_item_text(entry.screen);
  const float bare = button_size(ui, caption, o).x - 2 * ImGui::GetStyle().FramePadding.x;
  const float pad = std::clamp((o.min_size.x - bare) * 0.5f, 0.0f, ImGui::GetStyle().FramePadding.x);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(pad, ImGui::GetStyle().FramePadding.y));
  const bool clicked = button(ui, caption, o);
  ImGui::PopStyleVar();
  if (clicked) screen = entry.screen;
}

void sidebar_nav_scroll(Ui& ui, Screen& screen) {
  const float height = std::max(0.0f, ImGui::GetContentRegionAvail().y - kSidebarFooterHeight);
  // A child of height 0 would fill the panel; one point keeps the footer's place free.
  begin_vscroll(ui, "sidebar_navigation", std::max(1.0f, height));
  for (const ScreenRow& entry : screen_table()) {
    if (!entry.caption.empty()) nav_section(ui, entry.caption);
    nav_item(ui, screen, entry);
  }
  end_vscroll(ui);
}

// A selectable button of the appearance switch, filled with the selection colour while its
// theme is the one in use.
bool theme_choice(Ui& ui, std::string_view caption, const char* id, std::string_view tooltip, bool selected) {
  const ImVec2 size(28.0f, 22.0f);
  place_next(ui, size);
  ImGui::PushID(id);
  // Without item spacing ImGui does not widen the selectable's box past its size.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
  const std::string text(caption);
  const bool clicked = ImGui::Selectable(text.c_str(), selected, 0, size);
  ImGui::PopStyleVar(2);
  ImGui::PopID();
  ProbeRecord r;
  r.kind = "selectable";
  r.label = caption;
  r.id = id;
  r.tooltip = tooltip;
  r.selected = selected;
  record_item(ui, r);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(tooltip).c_str());
  after_item(ui);
  return clicked;
}

void appearance_switch(Ui& ui, bool& dark_mode) {
  RowOptions row;
  row.min_height = 22.0f;  // the height of the theme buttons, so the caption sits centred
  row.spacing = 4;
  begin_row(ui, row);
  small_weak_text(ui, "Appearance");
  if (theme_choice(ui, kSunLabel, "theme_light", "Light theme", !dark_mode)) choose_theme(ui, dark_mode, false);
  if (theme_choice(ui, kMoonLabel, "theme_dark", "Dark theme", dark_mode)) choose_theme(ui, dark_mode, true);
  end_row(ui);
}

// Laid out from the bottom up: a 4-point gap, the appearance switch, the version line. The
// footer's height is measured as it is drawn and kept for the next frame (the first frame
// uses an estimate), so it ends exactly at the panel's bottom margin.
void sidebar_footer(Ui& ui, bool& dark_mode) {
  const ImGuiStyle& style = ImGui::GetStyle();
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID("sidebar_footer_height");
  const float estimate = 2.0f * ImGui::GetFrameHeight() + style.ItemSpacing.y;
  const float footer = storage->GetFloat(key, estimate);
  // The panel's own margin, not the style's default one.
  const ImGuiWindow* panel = ImGui::GetCurrentWindow();
  const float bottom = panel->Pos.y + panel->Size.y - panel->WindowPadding.y;
  const float top = std::max(ImGui::GetCursorScreenPos().y, bottom - footer);
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top));
  ImGui::BeginGroup();
  small_weak_text(ui, kVersionLine);
  appearance_switch(ui, dark_mode);
  ImGui::EndGroup();
  storage->SetFloat(key, ImGui::GetItemRectSize().y + 4.0f);
}

void top_bar_title(Ui& ui, Screen screen, bool dark_mode) {
  ImGui::BeginGroup();
  small_weak_text(ui, breadcrumb(screen));
  StyledText description = styled(std::string(screen_description(screen))).sized(15.0f).make_strong();
  if (!dark_mode) description.colored(description_color(false));
  label(ui, description);
  ImGui::EndGroup();
}

}  // namespace

std::string nav_item_text(Screen s) {
  const ScreenRow& row = screen_row(s);
  return std::string(row.icon) + "   " + std::string(row.label);
}

std::string breadcrumb(Screen s) { return "Quorvanest  /  " + std::string(screen_section(s)); }

Color32 side_panel_fill(bool dark) { return dark ? rgb(14, 23, 40) : rgb(249, 251, 255); }
Color32 top_panel_fill(bool dark) { return dark ? rgb(17, 27, 46) : rgb(255, 255, 255); }
Color32 central_panel_fill(bool dark) { return dark ? rgb(10, 17, 30) : rgb(243, 246, 251); }
Color32 nav_selected_fill(bool dark) { return dark ? rgb(35, 67, 112) : rgb(228, 237, 255); }
Color32 nav_selected_text(bool dark) { return dark ? kWhite : rgb(24, 47, 82); }
Color32 description_color(bool dark) { return dark ? kWhite : rgb(36, 76, 135); }

void choose_theme(Ui& ui, bool& dark_mode, bool dark) {
  dark_mode = dark;
  apply_theme(ImGui::GetStyle(), dark);
  ui.dark = dark;
}

void sidebar(Ui& ui, SidebarInputs& in) {
  brand_block(ui, in);
  space(ui, 22);
  sidebar_nav_scroll(ui, in.screen);
  sidebar_footer(ui, in.dark_mode);
}

void top_bar(Ui& ui, Screen screen, bool dark_mode, bool& refresh_requested) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  top_bar_title(ui, screen, dark_mode);
  // The button sits at the right edge, centred in the bar's height.
  const ImVec2 size = button_size(ui, kRefreshLabel);
  ImGui::SetCursorScreenPos(
      ImVec2(origin.x + avail.x - size.x, origin.y + std::max(0.0f, (avail.y - size.y) * 0.5f)));
  if (button(ui, kRefreshLabel)) refresh_requested = true;
}

}  // namespace qv
