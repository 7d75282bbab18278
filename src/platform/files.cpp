#include "platform/files.h"

#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr int kTempAttempts = 100;

// A fresh hidden name in the folder of `target`, e.g. ".quorvanest.db.tmp-3f9c…". The target's
// name is shortened so the temporary name stays within the usual 255-byte limit.
fs::path temp_name_beside(const fs::path& target) {
  static std::mt19937_64 gen{std::random_device{}()};
  std::string base = target.filename().string().substr(0, 64);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix;
  for (uint64_t v = gen(), i = 0; i < 16; ++i, v >>= 4) suffix += kHex[v & 15];
  return target.parent_path() / ("." + base + ".tmp-" + suffix);
}

#ifndef _WIN32

std::error_code errno_code(int e) { return {e, std::generic_category()}; }

std::error_code write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t w = ::write(fd, data, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno_code(errno);
    }
    data += w;
    size -= static_cast<size_t>(w);
  }
  return {};
}

std::error_code copy_fd(int in, int out) {
  std::array<char, 1 << 16> buf;
  for (;;) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_code(errno);
    }
    if (n == 0) return {};
    if (auto ec = write_all(out, buf.data(), static_cast<size_t>(n))) return ec;
  }
}

// Flushes and closes a file we wrote; the first failure of either is the result.
std::error_code sync_and_close(int fd) {
  std::error_code ec;
  if (::fsync(fd) != 0) ec = errno_code(errno);
  if (::close(fd) != 0 && !ec) ec = errno_code(errno);
  return ec;
}

// Opens a new file that must not exist yet.
int create_exclusive(const fs::path& to) {
  return ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

#endif

}  // namespace

std::error_code copy_file_exclusive(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  std::error_code ec;
  if (fs::is_directory(from, ec)) return std::make_error_code(std::errc::is_a_directory);
  if (!fs::is_regular_file(from, ec)) return ec ? ec : std::make_error_code(std::errc::invalid_argument);
  fs::copy_file(from, to, fs::copy_options::none, ec);
  return ec;
#else
  // O_NONBLOCK keeps a FIFO from blocking the open; a regular file ignores it.
  int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno_code(errno);
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    auto ec = errno_code(errno);
    ::close(in);
    return ec;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(in);
    return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
  }
  int out = create_exclusive(to);
  if (out < 0) {
    auto ec = errno_code(errno);
    ::close(in);
    return ec;
  }
  auto ec = copy_fd(in, out);
  ::close(in);
  auto closed = sync_and_close(out);
  if (!ec) ec = closed;
  if (ec) ::unlink(to.c_str());
  return ec;
#endif
}

Result<fs::path> copy_to_temp_beside(const fs::path& from, const fs::path& beside) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    fs::path tmp = temp_name_beside(beside);
    auto ec = copy_file_exclusive(from, tmp);
    if (!ec) return tmp;
    if (ec != std::errc::file_exists) return fail(ec.message());
  }
  return fail(std::make_error_code(std::errc::file_exists).message());
}

Result<void> replace_file(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return fail(ec.message());
  return {};
}

Result<void> copy_file_atomic(const fs::path& from, const fs::path& to) {
  QV_TRY(tmp, copy_to_temp_beside(from, to));
  auto moved = replace_file(tmp, to);
  if (!moved) {
    std::error_code ec;
    fs::remove(tmp, ec);
  }
  return moved;
}

Result<void> write_file_atomic(const fs::path& to, std::string_view content) {
#ifdef _WIN32
  fs::path tmp = temp_name_beside(to);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(tmp, ec);
      return fail(std::make_error_code(std::errc::io_error).message());
    }
  }
#else
  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
    tmp = temp_name_beside(to);
    fd = create_exclusive(tmp);
    if (fd < 0 && errno != EEXIST) return fail(errno_code(errno).message());
  }
  if (fd < 0) return fail(std::make_error_code(std::errc::file_exists).message());
  auto ec = write_all(fd, content.data(), content.size());
  auto closed = sync_and_close(fd);
  if (!ec) ec = closed;
  if (ec) {
    ::unlink(tmp.c_str());
    return fail(ec.message());
  }
#endif
  auto moved = replace_file(tmp, to);
  if (!moved) {
    std::error_code rm;
    fs::remove(tmp, rm);
  }
  return moved;
}

std::string safe_base_name(std::string_view name, std::string_view fallback) {
  auto cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (!is_valid_utf8(name)) return std::string(fallback);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) continue;
    // C1 controls U+0080..U+009F, encoded C2 80..C2 9F.
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      ++i;
      continue;
    }
    out += name[i];
  }
  if (out.empty() || out == "." || out == "..") return std::string(fallback);
  return out;
}

bool is_inside_folder(const fs::path& p, const fs::path& folder) {
  if (!p.has_filename()) return false;
  fs::path name = p.filename();
  if (name == "." || name == "..") return false;
  std::error_code ec;
  fs::path parent = fs::canonical(p.has_parent_path() ? p.parent_path() : fs::path("."), ec);
  if (ec) return false;
  fs::path root = fs::canonical(folder, ec);
  if (ec) return false;
  // The entry is inside when its resolved parent is the folder itself or lies below it.
  auto [r, q] = std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
  (void)q;
  return r == root.end();
}

}  // namespace qv
