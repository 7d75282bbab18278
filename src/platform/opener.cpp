#include "platform/opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace qv {

using Clock = std::chrono::steady_clock;

struct OpenerWatch::State {
  std::string opener;
  Clock::time_point started;
  std::chrono::milliseconds window{};
  mutable std::mutex mutex;
  std::condition_variable ended;
  bool exited = false;
  int status = 0;
  Clock::time_point exited_at;
  std::optional<Result<void>> known;  // a stand-in's answer

  // Under the lock.
  [[nodiscard]] std::optional<Result<void>> answer_at(Clock::time_point now) const {
    if (known) return known;
    if (!exited) {
      if (now - started > window) return Result<void>{};
      return std::nullopt;
    }
    if (status == 0 || exited_at - started > window) return Result<void>{};
    return fail(opener + " exited with status " + std::to_string(status));
  }
};

namespace {

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

const char* default_opener() {
#ifdef __APPLE__
  return "open";
#else
  return "xdg-open";
#endif
}

OpenerWatch OpenerWatch::answered(Result<void> answer) {
  auto state = std::make_shared<State>();
  state->known = std::move(answer);
  return OpenerWatch(std::move(state));
}

std::optional<Result<void>> OpenerWatch::answer() const {
  if (!state_) return Result<void>{};
  std::lock_guard lock(state_->mutex);
  return state_->answer_at(Clock::now());
}

std::optional<Result<void>> OpenerWatch::wait_for(std::chrono::milliseconds limit) const {
  if (!state_) return Result<void>{};
  std::unique_lock lock(state_->mutex);
  const Clock::time_point until = std::min(Clock::now() + limit, state_->started + state_->window);
  state_->ended.wait_until(lock, until, [&] { return state_->exited || state_->known.has_value(); });
  return state_->answer_at(Clock::now());
}

Result<OpenerWatch> start_opener(const std::string& target, std::function<void()> on_answer,
                                 std::chrono::milliseconds window) {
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

  auto state = std::make_shared<OpenerWatch::State>();
  state->opener = opener;
  state->started = Clock::now();
  state->window = window;
  // The thread owns its share of the state and ends with the opener, so no zombie is left.
  std::thread([pid, state, on_answer = std::move(on_answer)] {
    int status = 0;
    pid_t done = -1;
    while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    bool within = false;
    {
      std::lock_guard lock(state->mutex);
      state->exited = true;
      // Reaped elsewhere: nothing to report.
      state->status = done == pid ? decode_status(status) : 0;
      state->exited_at = Clock::now();
      within = state->exited_at - state->started <= state->window;
    }
    state->ended.notify_all();
    if (within && on_answer) on_answer();
  }).detach();
  return OpenerWatch(std::move(state));
}

Result<void> open_with_default_app(const std::string& target, std::chrono::milliseconds grace) {
  QV_TRY(watch, start_opener(target));
  if (auto answer = watch.wait_for(grace)) return *answer;
  return {};
}

}  // namespace qv
