/*
 * Gives each test its own temporary home and some file and process helpers. The constructor picks
 * an unused folder and points HOME and the XDG data and config folders into it through set_env.
 * set_env records each variable's earlier value, and the destructor puts them back in reverse
 * order and then deletes the folder.
 */
#include "support/temp_env.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace qv::test {

TempEnv::TempEnv() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  do {
    // Two random numbers are joined into the name, and the loop tries again while that name
    // already exists.
    root_ = base / ("qv_test_" + std::to_string(rd()) + std::to_string(rd()));
  } while (std::filesystem::exists(root_));
  std::filesystem::create_directories(root_ / "home");
  set_env("HOME", (root_ / "home").string());
  set_env("XDG_DATA_HOME", (root_ / "home" / ".local" / "share").string());
  set_env("XDG_CONFIG_HOME", (root_ / "home" / ".config").string());
}

TempEnv::~TempEnv() {
  // Going in reverse means a variable set twice ends with the value it had before the first set.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
    else unsetenv(it->first.c_str());
  }
  std::error_code ec;
  // Owner permissions on the root are added back before removal. Errors in both steps go to ec, so
  // the destructor never throws.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempEnv::data_folder() const {
  return root_ / "home" / ".local" / "share" / "quorvanest" / "Quorvanest" / "data";
}

void TempEnv::set_env(const char* name, const std::optional<std::string>& value) {
  const char* old = std::getenv(name);
  // Every call pushes an entry, even for a name already saved, which is what the reverse restore
  // relies on.
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  if (value) setenv(name, value->c_str(), 1);
  else unsetenv(name);
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::filesystem::path& p, const std::string& content) {
  // Missing parent folders are created first, so a test can write into a fresh path.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
}

std::string run_capture(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status) *status = -1;
    return out;
  }
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  int rc = pclose(pipe);
  // The status is -1 when popen fails or the command did not exit normally, otherwise its exit
  // code.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

}  // namespace qv::test
