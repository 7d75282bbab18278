#include "platform/file_lock.h"

#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace qv {

#ifdef _WIN32

FileLock::FileLock(FileLock&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
FileLock& FileLock::operator=(FileLock&& o) noexcept {
  if (this != &o) {
    release();
    handle_ = std::exchange(o.handle_, nullptr);
  }
  return *this;
}
bool FileLock::held() const { return handle_ != nullptr; }
void FileLock::release() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

FileLock::Outcome FileLock::try_lock(const std::filesystem::path& path, FileLock& out, std::string& error) {
  // No sharing at all: a second open of the file fails while this handle lives.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION) return Outcome::HeldElsewhere;
    error = std::system_category().message(static_cast<int>(e));
    return Outcome::Failed;
  }
  out.release();
  out.handle_ = h;
  return Outcome::Locked;
}

#else

FileLock::FileLock(FileLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
FileLock& FileLock::operator=(FileLock&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}
bool FileLock::held() const { return fd_ >= 0; }
void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

FileLock::Outcome FileLock::try_lock(const std::filesystem::path& path, FileLock& out, std::string& error) {
  // Close-on-exec, so a PDF viewer or print command started later never inherits the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category()).message();
    return Outcome::Failed;
  }
  // flock belongs to the open file, so even a second opening inside one process is refused.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return Outcome::HeldElsewhere;
    error = std::error_code(e, std::generic_category()).message();
    return Outcome::Failed;
  }
  out.release();
  out.fd_ = fd;
  return Outcome::Locked;
}

#endif

FileLock::~FileLock() { release(); }

}  // namespace qv
