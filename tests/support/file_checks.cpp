/*
 * Reads produced files back with outside tools and turns their output into values for assertions.
 * Each Python script is written to check.py two folders above the file, run with python3 on that
 * file, and removed again. The scripts print one line per row or voucher, with text fields as "x"
 * plus hex bytes, so splitting on whitespace and unhex give back each field exactly. xmllint is
 * run directly and its messages are returned as they are.
 */
#include "support/file_checks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_env.h"

namespace qv::test {
namespace fs = std::filesystem;

namespace {

// Each output field is written as "x" and its bytes in hex, so empty fields and any byte
// survive the trip through standard output.
constexpr const char* kCsvScript = R"(import csv, sys
csv.field_size_limit(sys.maxsize)  # a stored name may be a megabyte long
with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:
    for row in csv.reader(f):
        print(' '.join('x' + c.encode('utf-8', 'surrogateescape').hex() for c in row))
)";

// Prints, per VOUCHER, its number and party as hex tokens, then the Decimal sum of every inventory
// and ledger AMOUNT and how many there were.
constexpr const char* kVoucherScript = R"(import sys, xml.etree.ElementTree as ET
from decimal import Decimal
def hx(s):
    return 'x' + (s or '').encode('utf-8').hex()
root = ET.parse(sys.argv[1]).getroot()
for v in root.iter('VOUCHER'):
    amounts = [Decimal(e.findtext('AMOUNT')) for e in v.findall('ALLINVENTORYENTRIES.LIST')]
    amounts += [Decimal(e.findtext('AMOUNT')) for e in v.findall('LEDGERENTRIES.LIST')]
    print(hx(v.findtext('VOUCHERNUMBER')), hx(v.findtext('PARTYLEDGERNAME')), sum(amounts, Decimal('0.00')), len(amounts))
)";

// An empty field arrives as a bare "x" and comes back as an empty string. Bytes are read in pairs,
// so an odd last hex digit is dropped.
std::string unhex(std::string_view token) {
  std::string out;
  if (!token.empty() && token.front() == 'x') token.remove_prefix(1);
  for (size_t i = 0; i + 1 < token.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(token.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// Splitting on whitespace is enough because the hex tokens and the Decimal sum hold no spaces.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string token;
  while (in >> token) out.push_back(token);
  return out;
}

std::string run_script(const char* script, const fs::path& file) {
  // For a file at root/out/a.csv the script goes to root/check.py.
  const fs::path py = file.parent_path().parent_path() / "check.py";
  write_file(py, script);
  int status = 0;
  std::string out = run_capture("python3 '" + py.string() + "' '" + file.string() + "'", &status);
  // A failing script fails the check but still returns its output, which goes into the failure
  // message.
  EXPECT_EQ(status, 0) << out;
  fs::remove(py);
  return out;
}

}  // namespace

Rows python_csv(const fs::path& file) {
  Rows rows;
  std::istringstream in(run_script(kCsvScript, file));
  std::string line;
  while (std::getline(in, line)) {
    Fields fields;
    // A blank CSV line prints an empty line, which becomes a row with no fields.
    for (const auto& token : split(line)) fields.push_back(unhex(token));
    rows.push_back(fields);
  }
  return rows;
}

std::string xmllint_errors(const fs::path& file, int* status) {
  // stderr is merged in, since xmllint writes its messages there.
  return run_capture("xmllint --noout '" + file.string() + "' 2>&1", status);
}

std::vector<VoucherCheck> python_vouchers(const fs::path& file) {
  std::vector<VoucherCheck> out;
  std::istringstream in(run_script(kVoucherScript, file));
  std::string line;
  while (std::getline(in, line)) {
    auto t = split(line);
    // A malformed line is reported and skipped, so the result can hold fewer vouchers than the
    // file.
    if (t.size() != 4) {
      ADD_FAILURE() << "unexpected line: " << line;
      continue;
    }
    // The sum stays as Python printed it, for example "0.00", so it can be compared as exact text.
    out.push_back({unhex(t[0]), unhex(t[1]), t[2], std::stoi(t[3])});
  }
  return out;
}

}  // namespace qv::test
