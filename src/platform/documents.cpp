/*
 * Finds the Documents folder from environment variables and, outside Windows, from the XDG
 * user-dirs.dirs file. find_documents_folder tries that file's entry first, then Documents under
 * the home folder, and returns nothing when no absolute base is known. documents_folder adds the
 * system temporary folder as the last resort. A relative environment value counts as unset
 * throughout.
 */
#include "platform/documents.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace qv {
namespace fs = std::filesystem;

namespace {

// An unset, empty or relative variable yields an empty path, which callers read as absent.
fs::path absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return {};
  fs::path p(v);
  return p.is_absolute() ? p : fs::path{};
}

#ifndef _WIN32

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file, quotes and backslash escapes
// removed; the last assignment wins, as when the shell reads the file.
std::optional<std::string> documents_entry(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::optional<std::string> found;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view s = trim_blanks(line);
    if (s.empty() || s.front() == '#') continue;
    auto eq = s.find('=');
    if (eq == std::string_view::npos || trim_blanks(s.substr(0, eq)) != "XDG_DOCUMENTS_DIR") continue;
    std::string_view raw = trim_blanks(s.substr(eq + 1));
    std::string value;
    if (!raw.empty() && raw.front() == '"') {
      raw.remove_prefix(1);
      bool closed = false;
      for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash takes the next character literally, so \" stays in the value instead of
        // closing it; a backslash as the last character is kept as it is.
        if (raw[i] == '\\' && i + 1 < raw.size()) {
          value += raw[++i];
        } else if (raw[i] == '"') {
          closed = true;
          break;
        } else {
          value += raw[i];
        }
      }
      // A line whose quote never closes is skipped, so any earlier assignment stays in force.
      if (!closed) continue;
    } else {
      value = raw;
    }
    found = value;
  }
  return found;
}

// "$HOME" at the start stands for the home folder; anything else must be absolute already.
std::optional<fs::path> expand_home(const std::string& value, const fs::path& home) {
  constexpr std::string_view kHome = "$HOME";
  if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    if (home.empty()) return std::nullopt;
    std::string rest = value.substr(kHome.size());
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return rest.empty() ? home : home / rest;
  }
  fs::path p(value);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

#endif

}  // namespace

std::optional<fs::path> find_documents_folder() {
#ifdef _WIN32
  fs::path profile = absolute_env("USERPROFILE");
  if (!profile.empty()) return profile / "Documents";
#else
  fs::path home = absolute_env("HOME");
  fs::path config = absolute_env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home / ".config";
  if (!config.empty()) {
    if (auto entry = documents_entry(config / "user-dirs.dirs")) {
      // When the entry cannot be expanded or is relative, the code goes on to $HOME/Documents.
      if (auto dir = expand_home(*entry, home)) return *dir;
    }
  }
  if (!home.empty()) return home / "Documents";
#endif
  return std::nullopt;
}

Result<fs::path> documents_folder() {
  if (auto dir = find_documents_folder()) return *dir;
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) return fail(ec.message());
  return tmp;
}

}  // namespace qv
