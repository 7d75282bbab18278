#include "export/csv.h"

#include <array>
#include <charconv>

#include "export/number_text.h"
#include "platform/files.h"

namespace qv {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0 when it is ill-formed.
std::size_t sequence_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  return is_valid_utf8(s.substr(i, len)) ? len : 0;
}

// The text as a spreadsheet may safely read it: every ill-formed byte becomes U+FFFD and the
// control characters other than tab, line feed and carriage return (NUL among them) go, as
// the Tally writer does.
std::string repaired(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t len = sequence_length(text, i);
    if (len == 0) {
      // One replacement for a lead byte and the continuation bytes that follow it.
      out += "\xEF\xBF\xBD";
      const std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
      std::size_t k = 1;
      while (k < want && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80) ++k;
      i += k;
      continue;
    }
    if (len > 1 || c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

void append_csv_field(std::string& out, std::string_view raw) {
  const std::string text = repaired(raw);
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csv_field(std::string_view text) {
  std::string s;
  append_csv_field(s, text);
  return s;
}

void CsvRow::separator() {
  if (!first_) out_ += ',';
  first_ = false;
}

CsvRow& CsvRow::text(std::string_view value) {
  separator();
  // A stored text that a spreadsheet would run as a formula is written as text.
  if (!value.empty() && std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos)
    append_csv_field(out_, "'" + std::string(value));
  else
    append_csv_field(out_, value);
  return *this;
}

CsvRow& CsvRow::word(std::string_view value) {
  separator();
  out_ += value;
  return *this;
}

CsvRow& CsvRow::fixed(double value, int decimals) {
  separator();
  append_fixed(out_, value, decimals);
  return *this;
}

CsvRow& CsvRow::shortest(double value) {
  separator();
  append_shortest(out_, value);
  return *this;
}

CsvRow& CsvRow::whole(long long value) {
  separator();
  std::array<char, 24> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out_.append(buf.data(), r.ptr);
  return *this;
}

CsvRow& CsvRow::empty(int count) {
  for (int i = 0; i < count; ++i) separator();
  return *this;
}

CsvRow& CsvRow::joined(std::string_view fields) {
  separator();
  out_ += fields;
  return *this;
}

}  // namespace qv
