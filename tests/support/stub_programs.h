#pragma once
// Stand-in programs for tests of code that starts outside commands (openers, print commands):
// small /bin/sh scripts in a folder of the test's own, put first on PATH. Each stub records
// how many arguments it got and each argument on a line of its own in "<name>.args" next to
// itself, then exits with the given status.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_env.h"

namespace qv::test {

class StubPrograms {
 public:
  // Creates the folder (env.root()/"bin") and puts it in front of PATH; with `only`, PATH
  // holds nothing else, so no real program of the machine can be found.
  explicit StubPrograms(TempEnv& env, bool only = false) : dir_(env.root() / "bin") {
    std::filesystem::create_directories(dir_);
    const char* path = std::getenv("PATH");
    if (path != nullptr) original_path_ = path;
    std::string value = dir_.string();
    if (!only && path != nullptr && *path != '\0') value += std::string(":") + path;
    env.set_env("PATH", value);
  }

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

  // A stub that records its arguments and exits with `status`; `before_exit` is shell text
  // run after recording (for example a wait loop). A wait loop should also end when the
  // folder is gone (held_until), so no stub outlives its test.
  void add(const std::string& name, int status, const std::string& before_exit = "") const {
    const std::filesystem::path file = dir_ / name;
    // Shell built-ins only, so a stub works with nothing else on PATH; the ".done" marker is
    // made after the arguments are written, so a reader never sees half a record.
    const std::string here = "\"${0%/*}/" + name;
    // Written beside and renamed over, so a stub still running keeps reading its own script.
    const std::filesystem::path next = dir_ / (name + ".next");
    write_file(next, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " + here + ".args\"\n: > " + here + ".done\"\n" +
                         before_exit + "\nexit " + std::to_string(status) + "\n");
    ::chmod(next.c_str(), 0755);
    std::filesystem::rename(next, file);
  }

  // Makes real programs of the machine (the tools a test checks its files with) reachable
  // through the stub folder, by a link to where the original PATH finds them.
  void keep(const std::vector<std::string>& programs) const {
    for (const std::string& name : programs) {
      std::size_t start = 0;
      while (start <= original_path_.size()) {
        std::size_t end = original_path_.find(':', start);
        if (end == std::string::npos) end = original_path_.size();
        const std::filesystem::path candidate = std::filesystem::path(original_path_.substr(start, end - start)) / name;
        if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0) {
          std::error_code ec;
          std::filesystem::create_symlink(candidate, dir_ / name, ec);
          break;
        }
        start = end + 1;
      }
    }
  }

  // Shell text for `before_exit` that waits until the file `release` appears in the stub
  // folder, or the folder is removed with the test's home.
  [[nodiscard]] static std::string held_until(const std::string& release) {
    const std::string dir = "\"${0%/*}\"";
    return "while ! [ -e " + dir + "/" + release + " ] && [ -d " + dir + " ]; do sleep 0.02; done";
  }

  [[nodiscard]] bool ran(const std::string& name) const { return std::filesystem::exists(dir_ / (name + ".done")); }

  // The arguments the stub was given; waits up to 10 s for a stub that runs detached.
  [[nodiscard]] std::vector<std::string> args_of(const std::string& name) const {
    for (int i = 0; i < 1000 && !ran(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::string text = read_file(args_file(name));
    std::size_t start = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
      lines.push_back(text.substr(start, nl - start));
      start = nl + 1;
    }
    if (lines.empty()) return {};
    // The first line is the count; the rest are the arguments (which may hold line feeds).
    const std::size_t count = std::stoul(lines.front());
    std::vector<std::string> args(lines.begin() + 1, lines.end());
    if (args.size() != count) return {"<" + std::to_string(args.size()) + " lines for " + lines.front() + " arguments>"};
    return args;
  }

 private:
  [[nodiscard]] std::filesystem::path args_file(const std::string& name) const { return dir_ / (name + ".args"); }
  std::filesystem::path dir_;
  std::string original_path_;
};

}  // namespace qv::test
