/*
 * Finds the per-user data folder from environment variables that must hold absolute paths, and
 * creates a folder tree, treating something there that is not a folder as an error.
 */
#include "platform/folders.h"

#include <cstdlib>
#include <system_error>

namespace qv {
namespace {

// An unset, empty or relative value gives an empty path, which the callers read as "not set".
std::filesystem::path absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return {};
  std::filesystem::path p(v);
  return p.is_absolute() ? p : std::filesystem::path{};
}

}  // namespace

Result<std::filesystem::path> app_data_folder() {
  std::filesystem::path base;
#ifdef _WIN32
  base = absolute_env("APPDATA");
#else
  base = absolute_env("XDG_DATA_HOME");
  if (base.empty()) {
    auto home = absolute_env("HOME");
    // For example HOME=/home/u gives /home/u/.local/share.
    if (!home.empty()) base = home / ".local" / "share";
  }
#endif
  if (base.empty()) return fail("Could not resolve data directory");
  return base / "quorvanest" / "Quorvanest" / "data";
}

Result<void> create_folders(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(ec.message());
  // A path that exists but is not a folder ends here with std::errc::not_a_directory's message.
  if (!std::filesystem::is_directory(dir, ec)) return fail(std::make_error_code(std::errc::not_a_directory).message());
  return {};
}

}  // namespace qv
