/*
 * Writes an export through a temporary file beside the target: create opens it, spill and commit
 * write the gathered text in blocks, and commit syncs, closes and renames it over the target. The
 * first failure stays in error_ and is what commit reports. Without a successful commit the
 * temporary file is closed and removed.
 */
#include "export/export_file.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/files.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace qv {
namespace fs = std::filesystem;

namespace {

// create retries while the name it tried already exists, and gives up with the EEXIST message
// after this many attempts.
constexpr int kTempAttempts = 100;

// The system's message, but a full disk in the words of the export screen.
std::string errno_text(int e) {
  if (e == ENOSPC) return "Export failed: the disk is full.";
#ifdef EDQUOT
  if (e == EDQUOT) return "Export failed: the disk is full.";
#endif
  return std::error_code(e, std::generic_category()).message();
}

}  // namespace

Result<ExportFile> ExportFile::create(const fs::path& target) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    // The name the clean-up of stray temporary files knows (platform/files.h).
    fs::path temp = temp_path_beside(target);
    // Cleared so that a failing fopen that sets no errno is reported as EIO rather than as a stale
    // code.
    errno = 0;
    // "x": created new, never an existing file (or a link planted under the name).
    std::FILE* f = std::fopen(temp.string().c_str(), "wbx");
    if (f != nullptr) return ExportFile(target, std::move(temp), f);
    if (errno != EEXIST) return fail(errno_text(errno != 0 ? errno : EIO));
  }
  return fail(errno_text(EEXIST));
}

ExportFile::ExportFile(fs::path target, fs::path temp, std::FILE* file)
    : target_(std::move(target)), temp_(std::move(temp)), file_(file) {
  text_.reserve(kBlock + (kBlock >> 2));
}

ExportFile::ExportFile(ExportFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      file_(std::exchange(other.file_, nullptr)),
      text_(std::move(other.text_)),
      error_(std::move(other.error_)) {}

ExportFile::~ExportFile() { discard(); }

// commit nulls file_ before it returns, so the destructor that runs after a commit leaves the
// renamed target alone.
void ExportFile::discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  fs::remove(temp_, ec);
}

// The pending text is cleared even after a failure, so a failing export stops growing in memory.
void ExportFile::write_pending() {
  if (error_.empty() && !text_.empty()) {
    errno = 0;
    if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) error_ = errno_text(errno != 0 ? errno : EIO);
  }
  text_.clear();
}

Result<fs::path> ExportFile::commit() {
  if (file_ == nullptr) return fail(errno_text(EBADF));
  write_pending();
  errno = 0;
  if (error_.empty() && std::fflush(file_) != 0) error_ = errno_text(errno != 0 ? errno : EIO);
#ifdef _WIN32
  if (error_.empty() && ::_commit(::_fileno(file_)) != 0) error_ = errno_text(errno);
#else
  if (error_.empty() && ::fsync(::fileno(file_)) != 0) error_ = errno_text(errno);
#endif
  // The file is closed even after an earlier failure; a close error is kept only when nothing
  // failed first.
  std::FILE* f = std::exchange(file_, nullptr);
  errno = 0;
  if (std::fclose(f) != 0 && error_.empty()) error_ = errno_text(errno != 0 ? errno : EIO);
  if (error_.empty()) {
    if (auto moved = replace_file(temp_, target_); !moved) error_ = moved.error();
  }
  // Any failure removes the temporary file; file_ is already null, so the destructor does nothing
  // more.
  if (!error_.empty()) {
    std::error_code ec;
    fs::remove(temp_, ec);
    return fail(error_);
  }
  return target_;
}

}  // namespace qv
