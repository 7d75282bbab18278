#pragma once
// Helpers of the PDF tests: write produced bytes to a file (through a temporary file and a
// rename, as the program writes its own files) and read them back with the real tools.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process.h"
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

// One word as `pdftotext -bbox` places it: points from the page's top-left corner, its box
// built from the font's own widths by the reader, not by the program that wrote the file.
struct PdfWord {
  std::string text;
  double x_min = 0;
  double y_min = 0;
  double x_max = 0;
  double y_max = 0;
};

// The words of one page (counted from 1), in the order pdftotext gives them; empty when it
// cannot read the file.
inline std::vector<PdfWord> pdf_words(const std::filesystem::path& pdf, int page = 1) {
  const std::string n = std::to_string(page);
  const auto run = run_process("pdftotext", {"-bbox", "-enc", "UTF-8", "-f", n, "-l", n,
                                             pdf.string(), "-"});
  std::vector<PdfWord> words;
  if (!run || run->exit_status != 0) return words;
  const std::string& xml = run->out;
  const auto attribute = [&](std::size_t from, std::size_t to, const std::string& name) {
    const std::size_t at = xml.find(name + "=\"", from);
    return at < to ? std::stod(xml.substr(at + name.size() + 2)) : 0.0;
  };
  for (std::size_t at = xml.find("<word "); at != std::string::npos;
       at = xml.find("<word ", at + 1)) {
    const std::size_t open_end = xml.find('>', at);
    const std::size_t close = xml.find("</word>", open_end);
    if (open_end == std::string::npos || close == std::string::npos) break;
    PdfWord w;
    w.x_min = attribute(at, open_end, "xMin");
    w.y_min = attribute(at, open_end, "yMin");
    w.x_max = attribute(at, open_end, "xMax");
    w.y_max = attribute(at, open_end, "yMax");
    const std::string raw = xml.substr(open_end + 1, close - open_end - 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      bool replaced = false;
      for (const auto& [entity, c] : {std::pair<std::string_view, char>{"&amp;", '&'},
                                      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                                      {"&apos;", '\''}}) {
        if (std::string_view(raw).substr(i, entity.size()) == entity) {
          w.text += c;
          i += entity.size() - 1;
          replaced = true;
          break;
        }
      }
      if (!replaced) w.text += raw[i];
    }
    words.push_back(std::move(w));
  }
  return words;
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
