#pragma once
// Figure cards: a caption in weak text above a value in strong text, inside a framed box of a
// minimum width. Summary rows of the money screens are rows of these; a screen whose cards are
// drawn to other sizes says so in its CardStyle.
#include <string_view>

#include "ui/kit/ui.h"

namespace qv {

struct CardStyle {
  float min_width = 120.0f;  // the whole card's, margins included
  bool outlined = false;     // the theme's outline and no fill; otherwise the theme's fill
  float margin = 10.0f;      // between the frame and the texts, on every side
  float value_size = 16.0f;
};

// One card; the caption and the value record themselves into the probe as labels, then the
// card as a "card" (its frame's rectangle and colours, its caption as the value).
void value_card(Ui& ui, std::string_view caption, std::string_view value, const CardStyle& style = {});

}  // namespace qv
