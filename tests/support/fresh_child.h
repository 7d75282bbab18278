#pragma once
// Tests that change what a process keeps for good (signal handlers, the program's end request)
// run their body in a child process started afresh: a death test of the thread-safe style runs
// the test binary again up to this point, so nothing an earlier test changed is there, and
// nothing the body changes reaches the tests after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <source_location>
#include <string_view>

namespace qv::test {

// Runs `body` in the child. The body checks with `need`, since the child's own test results go
// nowhere; the child ending by a signal fails the test too, with its status.
inline void in_fresh_child(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A check in the child: the first that fails names itself and ends the child with status 1.
inline void need(bool ok, std::string_view what, std::source_location at = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "%s:%u: %.*s\n", at.file_name(), static_cast<unsigned>(at.line()),
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace qv::test
