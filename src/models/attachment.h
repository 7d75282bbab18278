#pragma once
// A file attached to an invoice or a purchase bill: the program's own copy of the file the
// user picked, kept in the data folder.
#include <cstdint>
#include <string>

namespace qv {

struct Attachment {
  int64_t id = 0;
  std::string doc_kind;  // "invoice" or "purchase"
  int64_t doc_id = 0;
  std::string file_name;  // name of the stored copy
  std::string file_path;  // full path of the stored copy, for display and opening
};

}  // namespace qv
