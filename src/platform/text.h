#pragma once
#include <string>
#include <string_view>

namespace qv {

// Trims Unicode white space (the White_Space property: ASCII blanks, NEL, NBSP, the U+2000
// spaces, line and paragraph separators, ideographic space) from both ends of UTF-8 text.
[[nodiscard]] std::string trim(std::string_view s);
[[nodiscard]] bool is_blank(std::string_view s);

}  // namespace qv
