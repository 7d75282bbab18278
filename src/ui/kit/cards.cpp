#include "ui/kit/cards.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/kit/colors.h"
#include "ui/kit/layout.h"
#include "ui/kit/widgets.h"

namespace qv {
namespace {
constexpr float kCardMargin = 10.0f;
constexpr float kCardRounding = 8.0f;
constexpr float kValueSize = 16.0f;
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
  box.margin_left = box.margin_right = box.margin_top = box.margin_bottom = kCardMargin;
  begin_box(ui, box);
  const float inner = std::max(0.0f, style.min_width - 2 * kCardMargin);
  ImGui::BeginGroup();
  // The card is at least min_width wide whatever its texts.
  ImGui::Dummy(ImVec2(inner, 0.0f));
  StyledText cap = styled(std::string(caption)).make_weak();
  label(ui, cap);
  StyledText val = styled(std::string(value)).sized(kValueSize).make_strong();
  if (!ui.dark) val.colored(kInk);
  label(ui, val);
  ImGui::EndGroup();
  end_box(ui);
}

}  // namespace qv
