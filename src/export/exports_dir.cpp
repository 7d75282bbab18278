#include "export/exports_dir.h"

#include "platform/documents.h"
#include "platform/folders.h"

namespace qv {
namespace fs = std::filesystem;

Result<fs::path> exports_dir() {
  // documents_folder already falls back to the temporary folder when no Documents folder is
  // known; its only error is that not even that one exists.
  QV_TRY(documents, documents_folder());
  fs::path dir = documents / "Quorvanest" / "exports";
  QV_CHECK(create_folders(dir));
  return dir;
}

namespace {

void append_name_part(std::string& out, std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
  }
}

}  // namespace

std::string export_file_name(std::string_view stem, std::string_view from, std::string_view to,
                             std::string_view extension) {
  std::string name(stem);
  name += '_';
  append_name_part(name, from);
  name += "_to_";
  append_name_part(name, to);
  name += extension;
  return name;
}

}  // namespace qv
