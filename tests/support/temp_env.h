#pragma once
// A temporary home for one test: HOME and XDG_DATA_HOME point into a fresh folder (the
// platform reads them itself), restored and removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qv::test {

class TempEnv {
 public:
  TempEnv();
  ~TempEnv();
  TempEnv(const TempEnv&) = delete;
  TempEnv& operator=(const TempEnv&) = delete;

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  // Where the program keeps its data under this home.
  [[nodiscard]] std::filesystem::path data_folder() const;
  // Sets or clears one environment variable until the end of the test.
  void set_env(const char* name, const std::optional<std::string>& value);

 private:
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);
// Runs a command line through /bin/sh for test checks only; its standard output.
std::string run_capture(const std::string& command, int* status = nullptr);

}  // namespace qv::test
