#pragma once
// A document editor's body as data: a list of sections, top to bottom, each a function of the
// kind's own frame type (what one frame of that editor hands its pieces). A new part of an
// editor is one more section function and one more row in its table.
#include <span>

#include "ui/kit/kit.h"

namespace qv {

template <class Frame>
struct EditorSection {
  float space_before;  // added vertical space above it
  bool editable_only;  // left out (with its space) while the document is read-only
  void (*draw)(Frame& f);
};

// Draws every section that applies; read-only frames skip the editable-only ones.
template <class Frame>
void draw_sections(Frame& f, Ui& ui, bool read_only, std::span<const EditorSection<Frame>> sections) {
  for (const EditorSection<Frame>& s : sections) {
    if (s.editable_only && read_only) continue;
    if (s.space_before > 0) space(ui, s.space_before);
    s.draw(f);
  }
}

}  // namespace qv
