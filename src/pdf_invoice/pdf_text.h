#pragma once
// Preparing texts for the built-in PDF fonts: normalising, cutting to a length, wrapping
// into lines, and the width estimate behind right-aligned and centred text. Lengths are
// counted in Unicode characters (scalar values), never in bytes. Bytes that are not valid
// UTF-8 count as one character each and come out as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "models/line_item.h"

namespace qv {

// The number of characters of a UTF-8 text.
[[nodiscard]] std::size_t char_count(std::string_view text);

// Estimated width in points at `size` points: 0.5 × size for the digits, the space, the comma
// and the full stop; 0.68 × size for A to Z; 0.52 × size for any other character. The same
// factors serve regular and bold faces. Summed in single precision.
[[nodiscard]] float estimate_text_width(std::string_view text, float size);

// Appends the text to `out` with typographic dashes, quotes and the ellipsis turned into
// their ASCII forms, the rupee sign into a space, and control characters (C0, DEL, C1) into
// spaces; every other character is kept.
void ascii_punctuation(std::string_view text, std::string& out);

// ascii_punctuation, then every run of white space (any Unicode white space) becomes one
// space and nothing is left at either end.
[[nodiscard]] std::string pdf_safe_text(std::string_view text);

// pdf_safe_text, cut to `max` characters: longer texts keep max − 3 characters and "...".
[[nodiscard]] std::string truncate_text(std::string_view text, std::size_t max);

// Word wrap of pdf_safe_text(text) into lines of at most `max` characters. A word longer
// than max is never broken and stands alone on its line. An empty or blank text gives none.
[[nodiscard]] std::vector<std::string> wrap_words(std::string_view text, std::size_t max);

// The same wrap measured by estimate_text_width: each line's estimated width at `size` is at
// most `max_width` points, except a single word that is wider on its own.
[[nodiscard]] std::vector<std::string> wrap_words_to_width(std::string_view text, float size,
                                                           float max_width);

// One or two lines per item: wrap_words(description, 38), one empty line when that gives
// none, and the first two when it gives more.
[[nodiscard]] std::vector<std::vector<std::string>> wrap_descriptions(
    const std::vector<LineItem>& items);

// Capitals of ASCII and Latin-1 letters (the letters the built-in fonts can print); every
// other character is kept.
[[nodiscard]] std::string to_capitals(std::string_view text);

}  // namespace qv
