#include "platform/opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace qv {
namespace {

constexpr std::chrono::milliseconds kPollStep{5};

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for the child in the background; the thread ends with it.
void reap_later(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

const char* default_opener() {
#ifdef __APPLE__
  return "open";
#else
  return "xdg-open";
#endif
}

Result<void> open_with_default_app(const std::string& target, std::chrono::milliseconds grace) {
  const std::string opener = default_opener();
  if (target.empty()) return fail("Nothing to open");
  const std::string argument = target.front() == '-' ? "./" + target : target;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail("Could not run " + opener + ": " + std::strerror(rc));

  // A quick failure of the opener itself is worth reporting; a long-running one is the viewer.
  const auto deadline = std::chrono::steady_clock::now() + grace;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      const int code = decode_status(status);
      if (code == 0) return {};
      return fail(opener + " exited with status " + std::to_string(code));
    }
    if (done < 0 && errno != EINTR) return {};  // already reaped elsewhere: nothing to report
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollStep);
  }
  reap_later(pid);
  return {};
}

}  // namespace qv
