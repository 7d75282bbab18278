#pragma once
// The CSV form of every export file: comma-separated fields, one line feed after each line,
// text fields quoted when they hold a separator, a quote or a line break.
#include <string>
#include <string_view>

namespace qv {

// A text holding a comma, a double quote, a line feed or a carriage return comes back between
// double quotes with its quotes doubled; any other text (tabs, leading spaces, empty) unchanged.
// A lone carriage return is quoted too: spreadsheets end a row at it. Ill-formed UTF-8 becomes
// U+FFFD and control characters other than tab, line feed and carriage return are dropped.
[[nodiscard]] std::string csv_field(std::string_view text);
void append_csv_field(std::string& out, std::string_view text);

// Appends one line of fields to `out`: a comma before every field but the first, a line feed
// from end().
class CsvRow {
 public:
  explicit CsvRow(std::string& out) : out_(out) {}
  // Through csv_field; a stored text starting with "=", "+", "-", "@", a tab or a carriage
  // return gains a leading apostrophe, so no spreadsheet runs it as a formula.
  CsvRow& text(std::string_view value);
  CsvRow& word(std::string_view value);      // written as it is: fixed words, dates
  CsvRow& fixed(double value, int decimals);  // see append_fixed
  CsvRow& shortest(double value);             // see append_shortest
  CsvRow& whole(long long value);
  CsvRow& empty(int count = 1);
  CsvRow& yes_no(bool value) { return word(value ? "Yes" : "No"); }
  // Appends fields already joined by commas (a prefix shared by several rows).
  CsvRow& joined(std::string_view fields);
  void end() { out_ += '\n'; }

 private:
  void separator();
  std::string& out_;
  bool first_ = true;
};

}  // namespace qv
