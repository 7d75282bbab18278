/*
 * Writes and copies files so that a partly written result never shows under its final name.
 * Content goes first to a hidden temporary file beside the target, created exclusively under a
 * random name and flushed to disk, and is then renamed onto the target. is_temp_name recognises
 * those names, so remove_temp_files can clear leftovers together with SQLite's companion files.
 * The other functions clean outside file names into one portable component and check that a path's
 * resolved parent lies in a folder.
 */
#include "platform/files.h"

#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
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
  // The 64-bit draw is used four bits at a time, lowest first, giving exactly the 16 lowercase hex
  // digits is_temp_name looks for; with the name cut to 64 bytes, the whole name is at most 1 + 64
  // + 5 + 16 = 86 bytes.
  for (uint64_t v = gen(), i = 0; i < 16; ++i, v >>= 4) suffix += kHex[v & 15];
  return target.parent_path() / ("." + base + ".tmp-" + suffix);
}

#ifndef _WIN32

std::error_code errno_code(int e) { return {e, std::generic_category()}; }

// Loops because write may take only part of the buffer, and retries when a signal interrupts it.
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

// The byte length of a bidirectional control at the start of `s` (U+061C, U+200E, U+200F,
// U+202A..U+202E, U+2066..U+2069), or 0.
size_t bidi_control_length(std::string_view s) {
  auto b = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  if (b(0) == 0xD8 && b(1) == 0x9C) return 2;
  if (b(0) != 0xE2) return 0;
  if (b(1) == 0x80 && (b(2) == 0x8E || b(2) == 0x8F || (b(2) >= 0xAA && b(2) <= 0xAE))) return 3;
  if (b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9) return 3;
  return 0;
}

// The longest prefix of valid UTF-8 text of at most `max` bytes.
std::string_view utf8_prefix(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

void drop_trailing_dots_and_spaces(std::string& s) {
  while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
}

bool is_reserved_device_name(std::string_view name) {
  // Only the part before the first dot counts, with trailing blanks removed and letters
  // upper-cased: "com1.txt" gives the reserved "COM1", while "CONSOLE" is not reserved.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

fs::path temp_path_beside(const fs::path& target) { return temp_name_beside(target); }

bool is_temp_name(std::string_view name) {
  constexpr std::string_view kMark = ".tmp-";
  if (!name.starts_with('.')) return false;
  auto at = name.rfind(kMark);
  // rfind takes the last mark, so a target whose own name contains ".tmp-" still matches; what
  // follows the mark must be exactly 16 lowercase hex digits.
  if (at == std::string_view::npos || name.size() != at + kMark.size() + 16) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + kMark.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void remove_temp_files(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (auto end = fs::directory_iterator(); it != end; it.increment(ec)) {
    if (ec) return;
    std::error_code st;
    // SQLite's companions of a temporary database count with it.
    const std::string file_name = it->path().filename().string();
    std::string_view name = file_name;
    // At most one suffix is stripped: ".a.tmp-0123456789abcdef-wal" is checked as
    // ".a.tmp-0123456789abcdef".
    for (std::string_view tail : {"-wal", "-shm", "-journal"})
      if (name.ends_with(tail)) {
        name.remove_suffix(tail.size());
        break;
      }
    // symlink_status does not follow a link, so only a regular file itself is removed; a failed
    // removal is ignored.
    if (!is_temp_name(name) || !fs::is_regular_file(it->symlink_status(st))) continue;
    std::error_code rm;
    fs::remove(it->path(), rm);
  }
}

std::error_code rename_no_replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  // MoveFileExW without MOVEFILE_REPLACE_EXISTING refuses an existing target.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
  DWORD e = GetLastError();
  if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) return std::make_error_code(std::errc::file_exists);
  return {static_cast<int>(e), std::system_category()};
#else
  // RENAME_NOREPLACE refuses an existing target in the same step as the rename; only errors
  // meaning the flag is unsupported fall through to the other ways.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno_code(errno);
  // A file system without the flag: a hard link is just as exclusive.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return {};
  }
  // link fails with EEXIST when the target exists, and that answer stands; other link errors fall
  // through to the check-and-rename way.
  if (errno == EEXIST) return errno_code(errno);
  // No links either (FAT, some shares): the check and the rename, nearly at once.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return std::make_error_code(std::errc::file_exists);
  fs::rename(from, to, ec);
  return ec;
#endif
}

std::error_code sync_path(const fs::path& p) {
#ifdef _WIN32
  (void)p;  // NTFS orders metadata itself; a folder cannot be flushed there
  return {};
#else
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno_code(errno);
  std::error_code ec;
  if (::fsync(fd) != 0) ec = errno_code(errno);
  ::close(fd);
  return ec;
#endif
}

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
  // Directories, FIFOs and devices are refused before anything is created: is_a_directory for a
  // folder, invalid_argument for the rest.
  if (!S_ISREG(st.st_mode)) {
    ::close(in);
    return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
  }
  // An existing target makes the exclusive open fail before any byte is copied, and the target is
  // left as it was.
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
  // Any read, write, fsync or close error removes the partial copy, so a failed copy leaves no
  // file under that name.
  if (ec) ::unlink(to.c_str());
  return ec;
#endif
}

Result<fs::path> copy_to_temp_beside(const fs::path& from, const fs::path& beside) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    fs::path tmp = temp_name_beside(beside);
    auto ec = copy_file_exclusive(from, tmp);
    if (!ec) return tmp;
    // Only a name clash is retried with a fresh name; any other error ends at once.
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
    // Only EEXIST means the random name was taken; no new name can cure any other error.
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
  // On POSIX, rename swaps the name in one step, so a reader sees the old content or the new and
  // never a partial file; when the rename fails, the temporary file is removed.
  auto moved = replace_file(tmp, to);
  if (!moved) {
    std::error_code rm;
    fs::remove(tmp, rm);
  }
  return moved;
}

std::string safe_base_name(std::string_view name, std::string_view fallback) {
  // Everything up to the last '/' or '\' is dropped: "a/b\c.txt" keeps "c.txt".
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
    if (size_t n = bidi_control_length(name.substr(i))) {
      i += n - 1;
      continue;
    }
    out += name[i];
  }
  // A name left empty after cleaning, or one naming the current or parent folder, gives the
  // fallback.
  if (out.empty() || out == "." || out == "..") return std::string(fallback);
  return out;
}

std::string portable_file_name(std::string_view name, std::string_view fallback, size_t max_bytes) {
  std::string safe = safe_base_name(name, fallback);
  for (char& c : safe)
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) c = '_';
  drop_trailing_dots_and_spaces(safe);
  if (safe.empty()) safe = std::string(fallback);
  if (is_reserved_device_name(safe)) safe.insert(0, 1, '_');
  if (safe.size() <= max_bytes) return safe;
  // Keep a short extension whole and cut the stem; a long one is cut with the rest.
  std::string ext;
  auto dot = safe.rfind('.');
  // Example: "report.pdf" with max_bytes 8 keeps ".pdf" (4 bytes, within 16 and under 8), cuts
  // "report" to 4 bytes and gives "repo.pdf".
  if (dot != std::string::npos && dot > 0 && safe.size() - dot <= 16 && safe.size() - dot < max_bytes)
    ext = safe.substr(dot);
  std::string stem(utf8_prefix(std::string_view(safe).substr(0, safe.size() - ext.size()), max_bytes - ext.size()));
  drop_trailing_dots_and_spaces(stem);
  if (stem.empty()) stem.push_back('_');
  return stem + ext;
}

bool is_inside_folder(const fs::path& p, const fs::path& folder) {
  if (!p.has_filename()) return false;
  fs::path name = p.filename();
  if (name == "." || name == "..") return false;
  std::error_code ec;
  // A bare name resolves against the current folder; canonical follows links and fails when the
  // parent does not exist.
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
