#pragma once
// Produced files read back by real tools: Python's csv module and xml parser, xmllint.
#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

using Fields = std::vector<std::string>;
using Rows = std::vector<Fields>;

// The file's rows as Python's csv module reads them (opened with newline="", as its
// documentation asks), every field byte for byte.
[[nodiscard]] Rows python_csv(const std::filesystem::path& file);
// xmllint --noout: its messages, empty when the file is well-formed.
[[nodiscard]] std::string xmllint_errors(const std::filesystem::path& file, int* status);

struct VoucherCheck {
  std::string number;  // VOUCHERNUMBER as parsed
  std::string party;   // PARTYLEDGERNAME as parsed
  std::string sum;     // the inventory and ledger AMOUNTs added exactly, e.g. "0.00"
  int entries = 0;     // inventory + ledger entries
};
// Every voucher of a Tally file, parsed by Python's xml.etree.
[[nodiscard]] std::vector<VoucherCheck> python_vouchers(const std::filesystem::path& file);

}  // namespace qv::test
