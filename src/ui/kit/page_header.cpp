/*
 * Draws a screen header: spacing, one row holding the title, optional note and a right-to-left
 * action area, then a rule and more spacing.
 */
#include "ui/kit/page_header.h"

#include "ui/kit/layout.h"
#include "ui/kit/widgets.h"

namespace qv {

namespace {
constexpr Color32 kTitleLight = rgb(24, 58, 105);
}

void primary_action_style(Ui& ui) {
  KitButtonLook look;
  look.rest_fill = kAccent;
  look.rest_text = kWhite;
  ui.kit.looks.push_back(look);
}

void page_title_row(Ui& ui, std::string_view title, const HeaderActions& actions, std::string_view note) {
  StyledText t = styled(std::string(title)).sized(kHeadingSize).make_strong();
  // The dark theme keeps the default heading colour.
  if (!ui.dark) t.colored(kTitleLight);
  label(ui, t, "heading");
  if (!note.empty()) weak_text(ui, note);

  RowOptions area;
  area.flow = Flow::RightToLeft;
  begin_row(ui, area);
  // Resizing back to the saved size pops the accent look and any looks the actions pushed, so none
  // outlive this area.
  const std::size_t looks = ui.kit.looks.size();
  primary_action_style(ui);
  if (actions) actions(ui);
  ui.kit.looks.resize(looks);
  end_row(ui);
}

void page_header(Ui& ui, std::string_view title, const HeaderActions& actions, std::string_view note) {
  space(ui, 2.0f);
  begin_row(ui);
  page_title_row(ui, title, actions, note);
  end_row(ui);
  space(ui, 3.0f);
  separator(ui);
  space(ui, 4.0f);
}

}  // namespace qv
