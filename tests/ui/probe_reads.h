#pragma once
// Reads of what the last headless frame drew, shared by the document screens' tests.
#include <string>
#include <string_view>

#include "ui/harness.h"

namespace qv::test {

// The only pill with this text on screen, or null (none, or several).
[[nodiscard]] inline const ProbeItem* only_pill(const Harness& h, std::string_view text) {
  const ProbeItem* found = nullptr;
  for (const ProbeItem& i : h.items()) {
    if (i.kind != "pill" || i.label != text) continue;
    if (found) return nullptr;
    found = &i;
  }
  return found;
}

// The shown value of the widget with this id, or "<no {id}>".
[[nodiscard]] inline std::string value_of(const Harness& h, std::string_view id) {
  const ProbeItem* item = h.find_id(id);
  return item ? item->value : "<no " + std::string(id) + ">";
}

// A display tall enough for the whole editor of a short document, so nothing needs scrolling to.
[[nodiscard]] inline HarnessOptions tall_display() {
  HarnessOptions o;
  o.display = ImVec2(1280, 2000);
  return o;
}

}  // namespace qv::test
