/*
 * Draws one figure card. The card is a box that is either outlined or filled; inside it, a group
 * starts with an empty item to force the minimum width and then stacks the caption and value
 * labels. Once the box closes, the card's frame rectangle and colours are recorded in the probe.
 */
#include "ui/kit/cards.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/kit/colors.h"
#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/widgets.h"

namespace qv {
namespace {
constexpr float kCardRounding = 8.0f;
constexpr Color32 kDarkCardFill = rgb(17, 27, 46);
}  // namespace

void value_card(Ui& ui, std::string_view caption, std::string_view value, const CardStyle& style) {
  const Palette& p = palette(ui.dark);
  BoxStyle box;
  if (style.outlined) {
    box.stroke = p.separator;
    box.stroke_width = 1.0f;
  } else {
    box.fill = ui.dark ? kDarkCardFill : kWhite;
  }
  box.rounding = kCardRounding;
  box.margin_left = box.margin_right = box.margin_top = box.margin_bottom = style.margin;
  begin_box(ui, box);
  // min_width covers the margins, so the inner width is min_width minus two margins. The defaults
  // give 120 − 20 = 100, and a min_width under 20 clamps to 0.
  const float inner = std::max(0.0f, style.min_width - 2 * style.margin);
  ImGui::BeginGroup();
  // The card is at least min_width wide whatever its texts; the caption still starts at the
  // margin, not an item's spacing below it.
  const ImVec2 top = ImGui::GetCursorScreenPos();
  // The zero-height dummy widens the group to the inner width. Moving the cursor back to its start
  // keeps the caption from dropping below it.
  ImGui::Dummy(ImVec2(inner, 0.0f));
  ImGui::SetCursorScreenPos(top);
  StyledText cap = styled(std::string(caption)).make_weak();
  label(ui, cap);
  StyledText val = styled(std::string(value)).sized(style.value_size).make_strong();
  if (!ui.dark) val.colored(kInk);
  label(ui, val);
  ImGui::EndGroup();
  const ImRect frame = end_box(ui);
  ProbeRecord card;
  card.kind = "card";
  card.value = caption;
  card.interactive = false;
  // Only colours with a non-zero alpha are recorded, so an outlined card records no fill and a
  // filled card records no stroke.
  if (box.fill.a) card.fill = box.fill;
  if (box.stroke.a) card.stroke = box.stroke;
  record_rect(ui, card, 0, frame.Min, frame.Max, true, false);
}

}  // namespace qv
