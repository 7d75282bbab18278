#pragma once
// A child process killed at a moment of its work, as a user ends a program that seems stuck.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace qv::test {

// Forks a child that runs `work`; the work calls its argument once it has begun (so the kill
// clock starts inside the work however slow the machine is) and then either goes on until
// killed or ends the child itself with _exit. The parent waits for that signal, lets the child
// run for `run_for`, kills it and returns its wait status; none when the child ended before it
// began.
inline std::optional<int> kill_during(const std::function<void(const std::function<void()>& began)>& work,
                                      std::chrono::milliseconds run_for) {
  int ready[2];
  if (::pipe(ready) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(ready[0]);
    work([&] {
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
      ::close(ready[1]);
    });
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  const ssize_t got = ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  if (got == 1) std::this_thread::sleep_for(run_for);
  ::kill(child, SIGKILL);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || got != 1) return std::nullopt;
  return status;
}

}  // namespace qv::test
