#pragma once
// An advisory exclusive lock on a file, held for the life of the FileLock. Other processes
// that ask for the same lock are refused at once; the operating system drops the lock when
// the process ends, however it ends, so a crash never leaves a stale lock behind.
#include <filesystem>
#include <string>

namespace qv {

class FileLock {
 public:
  enum class Outcome { Locked, HeldElsewhere, Failed };

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& o) noexcept;
  FileLock& operator=(FileLock&& o) noexcept;
  ~FileLock();

  // Creates the file when missing and takes the lock without waiting. On Failed, `error` is
  // the file system's message.
  [[nodiscard]] static Outcome try_lock(const std::filesystem::path& path, FileLock& out, std::string& error);

  [[nodiscard]] bool held() const;
  void release();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace qv
