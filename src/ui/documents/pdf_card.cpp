#include "ui/documents/pdf_card.h"

#include <algorithm>

#include <imgui.h>

#include "ui/kit/kit.h"
#include "ui/kit/share_panel.h"

namespace qv {
namespace {

constexpr Color32 kExportFill = rgb(45, 85, 150);
constexpr Color32 kPrintFill = rgb(35, 100, 75);
constexpr Color32 kNotReadyDark = rgb(180, 120, 40);
constexpr Color32 kNotReadyLight = rgb(142, 82, 8);

ButtonOptions pdf_button(Ui& ui, Color32 fill, ImVec2 min_size, const char* tooltip, bool enabled) {
  ButtonOptions o;
  o.strong = true;
  o.fill = fill;
  if (!ui.dark) o.text_color = kWhite;
  o.min_size = min_size;
  if (tooltip) o.tooltip = tooltip;
  o.enabled = enabled;
  return o;
}

}  // namespace

PdfAction pdf_card_row(Ui& ui, const PdfCardLook& look, bool ready, float width) {
  PdfAction action = PdfAction::None;
  RowOptions row;
  row.width = width;
  // The hint stands beside the buttons where the row has room for it, else on a line of its
  // own below, so it never runs over the card's note.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float left = std::max(ImGui::CalcTextSize(look.title).x * 15.0f / ImGui::GetFontSize(),
                              ImGui::CalcTextSize(look.note).x);
  const float buttons = 120.0f + (look.print_caption ? 130.0f + spacing : 0.0f);
  const bool hint_beside = left + ImGui::CalcTextSize(look.not_ready).x + buttons + 4 * spacing <= width;
  const Color32 hint_color = ui.dark ? kNotReadyDark : kNotReadyLight;
  begin_row(ui, row);
  begin_box(ui, BoxStyle{});
  label(ui, ink_text(ui, look.title).sized(15.0f).make_strong());
  weak_text(ui, look.note);
  end_box(ui);
  RowOptions right;
  right.flow = Flow::RightToLeft;
  begin_row(ui, right);
  if (button(ui, look.export_caption, pdf_button(ui, kExportFill, {120, 34}, look.export_tooltip, ready)))
    action = PdfAction::Export;
  if (look.print_caption &&
      button(ui, look.print_caption, pdf_button(ui, kPrintFill, {130, 34}, look.print_tooltip, ready)))
    action = PdfAction::Print;
  if (!ready && hint_beside) colored_text(ui, look.not_ready, hint_color);
  end_row(ui);
  end_row(ui);
  if (!ready && !hint_beside) colored_text(ui, look.not_ready, hint_color);
  return action;
}

void begin_pdf_card_box(Ui& ui, float& inside_width) {
  BoxStyle card;
  card.stroke = palette(ui.dark).separator;
  card.stroke_width = 1.0f;
  card.rounding = 8.0f;
  card.margin_left = card.margin_right = 14.0f;
  card.margin_top = card.margin_bottom = 12.0f;
  // The buttons stand at the right edge inside the card, not under its outline.
  inside_width = std::max(0.0f, row_space_left(ui) - card.margin_left - card.margin_right);
  begin_box(ui, card);
}

void end_pdf_card_box(Ui& ui) {
  const ImRect outline = end_box(ui);
  ProbeRecord r;
  r.kind = "card";
  r.id = "pdf_card";
  r.interactive = false;
  r.stroke = palette(ui.dark).separator;
  record_rect(ui, r, 0, outline.Min, outline.Max, true, false);
}

namespace {

// The file is written: the failure says where, so it can be opened by hand.
std::string could_not_open(const std::string& opener_error, const std::string& path) {
  return "PDF saved but could not open: " + opener_error + "\nSaved at: " + path;
}

}  // namespace

void report_exported_pdf(Ui& ui, const Result<std::string>& path, StatusLines& status, std::string& last_pdf_path,
                         const char* opened) {
  if (!path) {
    status.error = path.error();
    return;
  }
  auto started = ui.open_watched(*path);
  if (!started) {
    status.error = could_not_open(started.error(), *path);
    return;
  }
  last_pdf_path = *path;
  status.error.clear();
  status.flash_while_opening(opened + *path, std::move(*started),
                             [written = *path](const std::string& e) { return could_not_open(e, written); });
}

void pdf_share_row(Ui& ui, const std::string& last_pdf_path, const std::string& phone, const std::string* email,
                   StatusLines& status, float width) {
  if (last_pdf_path.empty()) return;
  OpenerAnswers* answers = &status.opener_answers;
  // The panel fills the row it stands in: in the card, its inside, not its margin or outline.
  RowOptions row;
  row.width = width;
  begin_row(ui, row);
  const bool wrote = email ? show_pdf_share_panel(ui, last_pdf_path, phone, *email, status.flash, answers)
                           : show_pdf_share_panel(ui, last_pdf_path, phone, status.flash, answers);
  end_row(ui);
  // The panel writes its outcome into the success line; a new text gets the usual 4 seconds.
  if (wrote && !status.flash.empty()) status.flash_until = mono_now() + kFlashDuration;
}

}  // namespace qv
