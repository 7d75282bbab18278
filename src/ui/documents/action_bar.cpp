/*
 * Turns each BarButton into button options and draws the shown ones in order. The caller acts on
 * the returned action once the bar is drawn.
 */
#include "ui/documents/action_bar.h"

#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kSaveDarkFill = rgb(27, 39, 61);
constexpr Color32 kConfirmFill = rgb(30, 120, 70);
constexpr Color32 kDangerFill = rgb(140, 40, 40);
constexpr Color32 kProgressFill = rgb(45, 85, 150);

// A filled button: white text in the light theme, the theme's own text in the dark.
ButtonOptions look_of(Ui& ui, const BarButton& b) {
  ButtonOptions o;
  o.min_size = b.min_size;
  if (b.tooltip) o.tooltip = b.tooltip;
  if (b.look == BarLook::Plain) return o;
  if (b.look == BarLook::Strong) {
    o.strong = true;
    if (!ui.dark) o.text_color = kInk;
    return o;
  }
  // Danger is the only filled look without strong text.
  o.strong = b.look != BarLook::Danger;
  switch (b.look) {
    case BarLook::Save: o.fill = kAccent; break;
    case BarLook::Confirm: o.fill = kConfirmFill; break;
    case BarLook::Progress: o.fill = kProgressFill; break;
    default: o.fill = kDangerFill; break;
  }
  if (!ui.dark) o.text_color = kWhite;
  // In the dark theme, Save's accent fill is replaced after the switch has set it.
  if (b.look == BarLook::Save && ui.dark) o.fill = kSaveDarkFill;
  return o;
}

}  // namespace

int action_bar(Ui& ui, std::initializer_list<BarButton> buttons) {
  int clicked = 0;
  for (const BarButton& b : buttons) {
    // If more than one button reports a click in a frame, the last one's action is kept. Hidden
    // buttons are never drawn, so they can't be clicked.
    if (b.shown && button(ui, b.caption, look_of(ui, b))) clicked = b.action;
  }
  return clicked;
}

}  // namespace qv
