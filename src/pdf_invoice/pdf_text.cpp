/*
 * Normalises, measures, cuts and wraps text for the built-in fonts. pdf_safe_text is the common
 * first step: ascii_punctuation swaps typographic marks through ascii_form, then runs of white
 * space are collapsed. truncate_text and both wrap functions start from its result. wrap_with
 * holds the greedy word wrap and takes the fit test as a lambda, which counts characters in
 * wrap_words and estimated points in wrap_words_to_width.
 */
#include "pdf_invoice/pdf_text.h"

#include "platform/utf8.h"

namespace qv {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

char32_t ascii_form(char32_t c) {
  switch (c) {
    case 0x2013:
    case 0x2014:
      return U'-';
    case 0x2018:
    case 0x2019:
      return U'\'';
    case 0x201C:
    case 0x201D:
      return U'"';
    case 0x2026:
      return U'.';
    case 0x20B9:
      return U' ';
    default:
      break;
  }
  // After the specific mappings, every remaining C0 or C1 control and DEL turns into a space,
  // which pdf_safe_text then merges with its neighbours.
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return U' ';
  return c;
}

// The words of an already normalised text (single spaces between them).
std::vector<std::string_view> words_of(std::string_view t) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < t.size()) {
    std::size_t end = t.find(' ', start);
    if (end == std::string_view::npos) end = t.size();
    // Skips the empty piece between two adjacent spaces or after a trailing one, so no empty word
    // is produced.
    if (end > start) words.push_back(t.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The word wrap of both wrap functions; `fits` says whether a line may grow by a word.
template <class Fits>
std::vector<std::string> wrap_with(std::string_view text, Fits fits) {
  std::vector<std::string> lines;
  const std::string t = pdf_safe_text(text);
  std::string current;
  for (std::string_view word : words_of(t)) {
    // The first word of a line is taken without asking fits, which is why a word longer than the
    // limit stands alone instead of being broken.
    if (current.empty()) {
      current.assign(word);
    } else if (fits(current, word)) {
      current += ' ';
      current += word;
    } else {
      lines.push_back(std::move(current));
      current.assign(word);
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

}  // namespace

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) (void)next_code_point(text, i);
  return n;
}

float estimate_text_width(std::string_view text, float size) {
  float width = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = next_code_point(text, i);
    float factor = 0.52f;
    // At size 10, "A1" is 6.8 + 5.0 = 11.8 points.
    if ((c >= U'0' && c <= U'9') || c == U' ' || c == U',' || c == U'.') {
      factor = 0.5f;
    } else if (c >= U'A' && c <= U'Z') {
      factor = 0.68f;
    }
    width += factor * size;
  }
  return width;
}

void ascii_punctuation(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size();) append_utf8(out, ascii_form(next_code_point(text, i)));
}

std::string pdf_safe_text(std::string_view text) {
  std::string ascii;
  ascii_punctuation(text, ascii);
  std::string out;
  out.reserve(ascii.size());
  bool pending_space = false;
  for (std::size_t i = 0; i < ascii.size();) {
    std::size_t start = i;
    char32_t c = next_code_point(ascii, i);
    if (is_white_space(c)) {
      // Leading white space is dropped because nothing is in out yet, and trailing white space
      // leaves a pending space that is never written.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out.append(ascii, start, i - start);
  }
  return out;
}

std::string truncate_text(std::string_view text, std::size_t max) {
  std::string t = pdf_safe_text(text);
  if (char_count(t) <= max) return t;
  // With max 10 and a 12-character text, 7 characters are kept and "..." makes 10; when max is
  // below 3 the text is cut to max characters with no ellipsis.
  const std::size_t keep = max >= 3 ? max - 3 : max;
  std::size_t i = 0;
  for (std::size_t n = 0; n < keep; ++n) (void)next_code_point(t, i);
  t.resize(i);
  if (max >= 3) t += "...";
  return t;
}

std::vector<std::string> wrap_words(std::string_view text, std::size_t max) {
  return wrap_with(text, [max](const std::string& line, std::string_view word) {
    // The 1 is the joining space: with max 10, "hello" plus "world" needs 5 + 5 + 1 = 11, so
    // "world" starts a new line.
    return char_count(line) + char_count(word) + 1 <= max;
  });
}

std::vector<std::string> wrap_words_to_width(std::string_view text, float size, float max_width) {
  return wrap_with(text, [size, max_width](const std::string& line, std::string_view word) {
    return estimate_text_width(line, size) + estimate_text_width(" ", size) +
               estimate_text_width(word, size) <=
           max_width;
  });
}

std::vector<std::vector<std::string>> wrap_descriptions(const std::vector<LineItem>& items) {
  std::vector<std::vector<std::string>> out;
  out.reserve(items.size());
  for (const LineItem& item : items) {
    std::vector<std::string> lines = wrap_words(item.description, 38);
    if (lines.empty()) lines.emplace_back();
    if (lines.size() > 2) lines.resize(2);
    out.push_back(std::move(lines));
  }
  return out;
}

std::string to_capitals(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = next_code_point(text, i);
    if (c >= U'a' && c <= U'z') {
      c -= 0x20;
    } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
      c -= 0x20;
    } else if (c == 0xFF) {
      c = 0x178;
    } else if (c == 0x161 || c == 0x17E) {  // š ž
      c -= 1;
    } else if (c == 0x153) {  // œ
      c = 0x152;
    }
    append_utf8(out, c);
  }
  return out;
}

}  // namespace qv
