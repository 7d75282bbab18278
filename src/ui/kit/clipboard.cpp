#include "ui/kit/clipboard.h"

#include <imgui.h>

namespace qv {

void Clipboard::copy(const std::string& text) {
  ++writes_;
  if (write_) write_(text);
  own_ = Own{text, owner_ ? owner_() : std::nullopt};
}

const std::string& Clipboard::paste() {
  // Owner 0 is nobody: a copy the window system did not take leaves nothing of the program's.
  const bool own_still_held = own_ && own_->owner && *own_->owner != 0 && owner_ && owner_() == own_->owner;
  PasteAnswer answer = own_still_held ? PasteAnswer{PasteAnswer::Kind::Text, own_->text}
                       : read_        ? read_()
                                      : PasteAnswer{};
  // The limit holds whoever gave the text: the program's own copy, or a read that does not stop
  // at it (GLFW's, where there is no X11 display).
  if (answer.kind == PasteAnswer::Kind::Text && answer.text.size() > kPasteLimit) {
    answer = {PasteAnswer::Kind::TooLarge, {}};
  }
  pasted_ = answer.kind == PasteAnswer::Kind::Text ? std::move(answer.text) : std::string();
  outcome_ = answer.kind;
  return pasted_;
}

void route_imgui_clipboard(ImGuiIO& io, Clipboard& clipboard) {
  io.ClipboardUserData = &clipboard;
  io.SetClipboardTextFn = [](void* data, const char* text) { static_cast<Clipboard*>(data)->copy(text ? text : ""); };
  io.GetClipboardTextFn = [](void* data) { return static_cast<Clipboard*>(data)->paste().c_str(); };
}

}  // namespace qv
