/*
 * Decides where PDFs are saved, and writes and opens them. pdf_folder picks the folder and
 * sanitize_file_name reduces the requested name to plain ASCII. write_pdf_file joins the two and
 * writes through write_file_atomic. save_and_open_pdf runs that write, then opens the file in the
 * default viewer.
 */
#include "pdf_invoice/pdf_files.h"

#include <system_error>
#include <utility>

#include "platform/utf8.h"
#include "platform/documents.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/opener.h"

namespace qv {
namespace fs = std::filesystem;

Result<fs::path> pdf_folder() {
  // The data folder is a last resort only: a Documents folder that exists on paper but cannot
  // be written is reported, not worked around.
  if (auto docs = find_documents_folder()) return *docs / "Quorvanest";
  if (auto data = app_data_folder()) return *data / "exports" / "Quorvanest";
  return fail(kNoDocumentsFolder);
}

std::string sanitize_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  // ASCII bytes are taken one at a time and anything else by whole character: "Invoice Ø 12.pdf"
  // becomes "Invoice___12.pdf", because the space, the two-byte Ø and the second space each give
  // one underscore.
  while (i < name.size()) {
    const char c = name[i];
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_';
    if (keep) {
      out += c;
      ++i;
      continue;
    }
    (void)next_code_point(name, i);  // moves past the whole character, or one bad byte
    out += '_';
  }
  return out;
}

Result<fs::path> write_pdf_file(std::string bytes, std::string_view file_name) {
  const std::string name = sanitize_file_name(file_name);
  QV_TRY(folder, pdf_folder());
  QV_CHECK(create_folders(folder));
  // Checked after sanitizing, because "." and ".." survive it and would name the folder or its
  // parent, and an empty name would name the folder itself.
  if (name.empty() || name == "." || name == "..") {
    return fail("Failed to write PDF: " + std::make_error_code(std::errc::invalid_argument).message());
  }
  const fs::path path = folder / name;
  if (auto written = write_file_atomic(path, bytes); !written) {
    return fail("Failed to write PDF: " + written.error());
  }
  return path;
}

Result<void> open_pdf_file(const fs::path& path) {
  if (auto opened = open_with_default_app(path.string()); !opened) {
    return fail("PDF saved but could not open: " + opened.error());
  }
  return {};
}

Result<fs::path> save_and_open_pdf(std::string bytes, std::string_view file_name) {
  QV_TRY(path, write_pdf_file(std::move(bytes), file_name));
  QV_CHECK(open_pdf_file(path));
  return path;
}

}  // namespace qv
