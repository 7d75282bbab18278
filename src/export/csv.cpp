#include "export/csv.h"

#include <array>
#include <charconv>

#include "export/number_text.h"

namespace qv {

void append_csv_field(std::string& out, std::string_view text) {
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
