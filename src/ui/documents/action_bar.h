#pragma once
// The row of buttons under a document editor, described as data: each kind lists its buttons
// with the state that shows them, and acts on the one clicked after the whole bar is drawn, so
// a click never changes the layout of the frame that drew it. Every status button goes through
// save_with_status, which keeps the shown and the stored status together.
#include <imgui.h>

#include <initializer_list>

#include "ui/kit/ui.h"

namespace qv {

enum class BarLook {
  Plain,    // the theme's button
  Save,     // strong, accent fill (a deep blue in the dark theme)
  Confirm,  // strong, green fill: finalize, confirm
  Danger,   // red fill: cancel
  Strong,   // strong text on the theme's fill, in the ink colour in the light theme: a conversion
  Progress, // strong, blue fill: a step on the way (mark sent, dispatch)
};

struct BarButton {
  const char* caption;
  int action;         // what the caller does on a click; never 0
  bool shown = true;  // the button is drawn in this state of the document
  BarLook look = BarLook::Plain;
  ImVec2 min_size{};
  const char* tooltip = nullptr;
};

// Draws the shown buttons left to right in the caller's row; the action of the clicked one, or 0.
[[nodiscard]] int action_bar(Ui& ui, std::initializer_list<BarButton> buttons);

// Writes `status` into the form's status field and runs `save`; when the save fails the field
// gets back the status it had, so a refused Finalize leaves an editable Draft beside the error.
template <class Status, class Save>
bool save_with_status(Status& field, Status status, Save&& save) {
  const Status before = field;
  field = status;
  if (save()) return true;
  field = before;
  return false;
}

}  // namespace qv
