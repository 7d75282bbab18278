#pragma once
// An export file written in pieces: the text goes to a hidden temporary file in the target's
// folder one block at a time, and only a complete file is renamed over the target, so an
// earlier export of the same name stays whole until the new one is. Writing in blocks keeps
// a file of a hundred megabytes from first being built whole in memory, which costs more than
// reading the documents it comes from.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace qv {

class ExportFile {
 public:
  // Creates the temporary file beside `target`; the error is the system's message.
  [[nodiscard]] static Result<ExportFile> create(const std::filesystem::path& target);

  ExportFile(ExportFile&& other) noexcept;
  ExportFile& operator=(ExportFile&&) = delete;
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;
  // Without commit the temporary file is removed and the target left as it was.
  ~ExportFile();

  // The text not yet written; append to it freely and call spill() now and then.
  [[nodiscard]] std::string& text() { return text_; }
  // Writes the pending text once it has grown past one block.
  void spill() {
    if (text_.size() >= kBlock) write_pending();
  }
  // Writes the rest, flushes it to disk and renames the file over the target; the target's path.
  [[nodiscard]] Result<std::filesystem::path> commit();

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  ExportFile(std::filesystem::path target, std::filesystem::path temp, std::FILE* file);
  void write_pending();
  void discard();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::FILE* file_ = nullptr;
  std::string text_;
  std::string error_;  // the first failure; later writes are skipped
};

}  // namespace qv
