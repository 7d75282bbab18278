#include "ui/kit/status.h"

#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/widgets.h"

namespace qv {

void StatusLines::set_flash(std::string text) {
  flash = std::move(text);
  flash_until = mono_now() + kFlashDuration;
}

BannerColors banner_colors(bool dark, Color32 accent, Color32 dark_fill) {
  if (dark) return {accent, dark_fill, fade(accent, 0.65f)};
  Color32 text = fade(accent, 0.65f);
  return {text, with_alpha(accent, 24), fade(text, 0.65f)};
}

void status_banner(Ui& ui, std::string_view mark, std::string_view message, Color32 accent, Color32 dark_fill) {
  BannerColors c = banner_colors(ui.dark, accent, dark_fill);
  BoxStyle box;
  box.fill = c.fill;
  box.stroke = c.stroke;
  box.stroke_width = 1.0f;
  box.rounding = 9.0f;
  box.margin_left = box.margin_right = 12.0f;
  box.margin_top = box.margin_bottom = 9.0f;
  box.full_width = true;
  float full = row_space_left(ui);
  begin_box(ui, box);
  RowOptions row;
  row.width = std::max(1.0f, full - box.margin_left - box.margin_right);
  begin_row(ui, row);
  label(ui, styled(std::string(mark)).make_strong().colored(c.text));
  label(ui, styled(std::string(message)).colored(c.text));
  end_row(ui);
  ImRect rect = end_box(ui);
  ProbeRecord r;
  r.kind = "banner";
  r.label = message;
  r.value = mark;
  r.interactive = false;
  r.text_color = c.text;
  r.fill = c.fill;
  r.stroke = c.stroke;
  record_rect(ui, r, 0, rect.Min, rect.Max, true, false);
  space(ui, 4.0f);
}

namespace {

// A timed line comes and goes by itself, so it must not push the page: it is drawn in a window
// of its own over the place where it stands, in the tooltip layer (above the page even after a
// click brings the page forward), and takes no input, so a click meant for what lies under it
// still lands there.
void flash_banner(Ui& ui, std::string_view text) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = row_space_left(ui);
  ImGui::SetNextWindowPos(at);
  ImGui::SetNextWindowSize(ImVec2(width, 0));  // 0: the height follows the line
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                      ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                      ImGuiWindowFlags_Tooltip;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##flash_line", nullptr, kFlags);
  // The page's open rows and boxes belong to the page's window, not to this one.
  KitState page = std::move(ui.kit);
  ui.kit = KitState{};
  ui.kit.window_depth = page.window_depth;
  status_banner(ui, "✓", text, kSuccessAccent, kSuccessDarkFill);
  page.button_ids.merge(ui.kit.button_ids);
  ui.kit = std::move(page);
  ImGui::End();
  ImGui::PopStyleVar(2);
}

}  // namespace

void show_status_lines(Ui& ui, const std::string& error, std::string& flash, std::optional<Instant>& flash_until) {
  if (!error.empty()) status_banner(ui, "!", error, kErrorAccent, kErrorDarkFill);
  if (flash_until) {
    Instant now = ui.clock_now();
    if (now >= *flash_until) {
      flash.clear();
      flash_until.reset();
    } else {
      ui.request_repaint_after(std::chrono::duration_cast<Seconds>(*flash_until - now).count());
    }
  }
  if (!flash.empty()) flash_banner(ui, flash);
}

void show_status_lines(Ui& ui, StatusLines& s) { show_status_lines(ui, s.error, s.flash, s.flash_until); }

void show_error_line(Ui& ui, const std::string& error) {
  if (!error.empty()) status_banner(ui, "!", error, kErrorAccent, kErrorDarkFill);
}

void show_untimed_status_lines(Ui& ui, const std::string& error, const std::string& flash) {
  show_error_line(ui, error);
  if (!flash.empty()) status_banner(ui, "✓", flash, kSuccessAccent, kSuccessDarkFill);
}

}  // namespace qv
