#pragma once
// A fresh book in a temporary folder of its own, with the program's schema, removed when it
// goes: the small generated books of the screen benchmarks start from it.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "db/database.h"
#include "db/sqlite.h"

namespace qv::bench {

[[noreturn]] inline void die(const std::string& text) {
  std::fprintf(stderr, "benchmark book: %s\n", text.c_str());
  std::abort();
}

template <class R>
void check(const R& r) {
  if (!r) die(r.error());
}

class ScratchBook {
 public:
  // `name` marks the temporary folder ("qv_bench_{name}_XXXXXX").
  explicit ScratchBook(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("qv_bench_" + name + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) die("no temporary folder");
    folder_ = pattern;
    auto opened = Db::open((folder_ / "quorvanest.db").string());
    if (!opened) die(opened.error());
    db = std::move(*opened);
    check(prepare_connection(db));
  }
  ~ScratchBook() {
    db.close();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  ScratchBook(const ScratchBook&) = delete;
  ScratchBook& operator=(const ScratchBook&) = delete;

  Db db;

 private:
  std::filesystem::path folder_;
};

}  // namespace qv::bench
