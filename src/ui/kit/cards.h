#pragma once
// Figure cards: a caption in weak text above a value in 16-point strong text, inside a framed
// box of a minimum width. Summary rows of the money screens are rows of these.
#include <string_view>

#include "ui/kit/ui.h"

namespace qv {

struct CardStyle {
  float min_width = 120.0f;
  bool outlined = false;  // the theme's outline and no fill; otherwise the theme's fill
};

// One card; the caption and the value record themselves into the probe as labels.
void value_card(Ui& ui, std::string_view caption, std::string_view value, const CardStyle& style = {});

}  // namespace qv
