#pragma once
// The first thing a screen draws: its title on the left, its actions on the right, a rule.
#include <functional>
#include <string_view>

#include "ui/kit/ui.h"

namespace qv {

// Adds a screen's header widgets (kit buttons, pills) to the action area; the first one added
// stands at the right edge, each further one to its left. Clicks are reported through the
// screen's own request flags, read after page_header returns.
using HeaderActions = std::function<void(Ui&)>;

// Space 2, the title row, space 3, a rule, space 4. A `note` (what the page is waiting for)
// stands as weak text right after the title, inside the title's row, so it moves no control.
void page_header(Ui& ui, std::string_view title, const HeaderActions& actions = {}, std::string_view note = {});
// The row's body: the title in 25-point strong text (rgb(24,58,105) in the light theme), the
// note when there is one, then the rest of the row as a right-to-left action area styled by
// primary_action_style.
void page_title_row(Ui& ui, std::string_view title, const HeaderActions& actions = {}, std::string_view note = {});
// Restyles the current area until it ends: buttons at rest are filled with the accent and
// captioned in white; hovered and pressed buttons keep the theme's look.
void primary_action_style(Ui& ui);

}  // namespace qv
