#include "platform/opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace qv {

using Clock = std::chrono::steady_clock;

// An exit as the watch keeps it.
struct OpenerExit {
  int code = 0;            // the exit status, or 128 + the signal's number
  bool signalled = false;
};

namespace {

// xdg-open's status 4 ("the action failed") is also what it passes on from a viewer it runs in
// the foreground that closes with a failure, and a signal may end that viewer; every other
// failing status is the opener's own (1 bad arguments, 2 no such file, 3 no application).
bool a_viewer_could_give(const OpenerExit& e) { return e.signalled || e.code == 4; }

OpenerExit decode_status(int status) {
  if (WIFEXITED(status)) return {WEXITSTATUS(status), false};
  if (WIFSIGNALED(status)) return {128 + WTERMSIG(status), true};
  return {-1, false};
}

}  // namespace

struct OpenerWatch::State {
  std::string opener;
  Clock::time_point started;
  std::chrono::milliseconds window{};
  mutable std::mutex mutex;
  std::condition_variable ended;
  bool exited = false;
  OpenerExit exit;
  Clock::time_point exited_at;
  std::optional<Result<void>> known;  // a stand-in's answer

  // Under the lock.
  [[nodiscard]] std::optional<Result<void>> answer_now() const {
    if (known) return known;
    if (!exited) return std::nullopt;
    if (exit.code == 0 || (a_viewer_could_give(exit) && exited_at - started > window)) return Result<void>{};
    return fail(opener + " exited with status " + std::to_string(exit.code));
  }
  // Under the lock: whether the exit is worth waking the frame loop for.
  [[nodiscard]] bool exit_is_news() const {
    if (exited_at - started <= window) return true;
    const std::optional<Result<void>> answer = answer_now();
    return answer && !answer->has_value();
  }
};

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
  return state_->answer_now();
}

std::optional<Result<void>> OpenerWatch::wait_for(std::chrono::milliseconds limit) const {
  if (!state_) return Result<void>{};
  std::unique_lock lock(state_->mutex);
  state_->ended.wait_for(lock, limit, [&] { return state_->exited || state_->known.has_value(); });
  return state_->answer_now();
}

void start_detached_thread(std::function<void()> work) { std::thread(std::move(work)).detach(); }

namespace {

// Waits for the child at most `limit` without a thread: its exit, or none while it still runs.
std::optional<OpenerExit> reap_within(pid_t pid, std::chrono::milliseconds limit) {
  const Clock::time_point until = Clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return decode_status(status);
    if (done < 0 && errno != EINTR) return OpenerExit{};  // reaped elsewhere: nothing to report
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

Result<OpenerWatch> start_opener(const std::string& target, std::function<void()> on_answer,
                                 std::chrono::milliseconds window, const WatchThreadStart& start_thread) {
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
  const auto record = [state](OpenerExit exit) {
    std::lock_guard lock(state->mutex);
    state->exited = true;
    state->exit = exit;
    state->exited_at = Clock::now();
    return state->exit_is_news();
  };
  // The thread owns its share of the state and ends with the opener, so no zombie is left.
  try {
    start_thread([pid, state, record, on_answer] {
      int status = 0;
      pid_t done = -1;
      while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
      // Reaped elsewhere: nothing to report.
      const bool news = record(done == pid ? decode_status(status) : OpenerExit{});
      state->ended.notify_all();
      if (news && on_answer) on_answer();
    });
  } catch (const std::exception&) {
    // No thread to wait for it: the opener's quick answer is taken now, and one that still
    // runs after the grace counts as opened, as for a caller outside the frame.
    if (const std::optional<OpenerExit> exit = reap_within(pid, kOpenerGrace)) {
      (void)record(*exit);
    } else {
      std::lock_guard lock(state->mutex);
      state->known = Result<void>{};
    }
  }
  return OpenerWatch(std::move(state));
}

Result<void> open_with_default_app(const std::string& target, std::chrono::milliseconds grace) {
  QV_TRY(watch, start_opener(target));
  if (auto answer = watch.wait_for(grace)) return *answer;
  return {};
}

}  // namespace qv
