#pragma once
// Helpers of the PDF tests: write produced bytes to a file (through a temporary file and a
// rename, as the program writes its own files) and read them back with the real tools.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_env.h"

namespace qv::test {

inline std::filesystem::path save_pdf(const std::filesystem::path& folder, const std::string& name,
                                      const std::string& bytes) {
  const std::filesystem::path target = folder / name;
  const std::filesystem::path temp = folder / ("." + name + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::rename(temp, target);
  return target;
}

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// qpdf --check: exit 0, or 3 for warnings only; the tests want a clean file.
inline int qpdf_check(const std::filesystem::path& pdf, std::string* output = nullptr) {
  int status = -1;
  std::string out = run_capture("qpdf --check " + quoted(pdf) + " 2>&1", &status);
  if (output) *output = out;
  return status;
}

inline std::string pdf_text(const std::filesystem::path& pdf) {
  return run_capture("pdftotext -layout -enc UTF-8 " + quoted(pdf) + " - 2>&1");
}

inline std::string pdf_info(const std::filesystem::path& pdf) {
  return run_capture("pdfinfo " + quoted(pdf) + " 2>&1");
}

// The pictures `pdfimages -list` finds, one "page type" entry each ("1 image", "1 smask");
// the whole listing goes into `listing` for a failure message.
inline std::vector<std::string> pdf_image_rows(const std::filesystem::path& pdf,
                                               std::string* listing = nullptr) {
  const std::string list = run_capture("pdfimages -list " + quoted(pdf) + " 2>&1");
  if (listing) *listing = list;
  std::vector<std::string> rows;
  std::stringstream in(list);
  for (std::string line; std::getline(in, line);) {
    std::stringstream words(line);
    std::string page;
    std::string num;
    std::string type;
    words >> page >> num >> type;
    if (type == "image" || type == "smask") rows.push_back(page + " " + type);
  }
  return rows;
}

}  // namespace qv::test
