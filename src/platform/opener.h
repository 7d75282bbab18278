#pragma once
// Opening a file, a folder or a link with the desktop's default application: xdg-open on
// Linux, open on macOS. The opener is started with an argument vector (posix_spawnp), never
// through a shell, so a target holding spaces, quotes, "&" or "$" reaches it unchanged.
//
// An opener answers later than a frame: xdg-open with no viewer for PDF gives up after a second
// or two, and after many more on a busy machine. So start_opener returns as soon as the opener
// runs, and its answer is watched by a thread of its own that waits for its exit; asking for
// the answer never blocks.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/result.h"

namespace qv {

// How long open_with_default_app waits for the opener to report a failure of its own.
inline constexpr std::chrono::milliseconds kOpenerGrace{500};
// How long after its start an exit that a viewer can also give (xdg-open's status 4, which it
// passes on from a viewer it runs in the foreground, or a death by a signal) is the opener's
// answer. An opener still running then has handed the target over, or runs the viewer itself,
// and such a later exit is that viewer closing, which says nothing about the opening. The
// opener's own failures (any other failing status: bad arguments, no such file, no application
// for it) are its answer whenever they come.
inline constexpr std::chrono::milliseconds kOpenerAnswerWindow{10'000};

// The program that opens targets on this platform ("xdg-open" or "open").
[[nodiscard]] const char* default_opener();

// Starts the thread that watches an opener (replaceable, so a thread that cannot start can be
// shown).
using WatchThreadStart = std::function<void(std::function<void()> work)>;

// What one started opener answered. Copies share the one answer; the watching thread keeps it
// alive for as long as the opener runs, so a watch may be dropped at any time.
class OpenerWatch {
 public:
  // A watch whose answer is already known (a stand-in opener).
  [[nodiscard]] static OpenerWatch answered(Result<void> answer);

  // Nothing yet while the opener runs. Then: success when it exited with status 0, or with a
  // viewer's status (4, a signal) after its window; "{opener} exited with status {n}" when it
  // failed otherwise.
  [[nodiscard]] std::optional<Result<void>> answer() const;
  // The answer, waiting at most `limit` for it (for callers outside the frame).
  [[nodiscard]] std::optional<Result<void>> wait_for(std::chrono::milliseconds limit) const;

  struct State;

 private:
  explicit OpenerWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
  friend Result<OpenerWatch> start_opener(const std::string&, std::function<void()>, std::chrono::milliseconds,
                                          const WatchThreadStart&);
  std::shared_ptr<State> state_;
};

// Starts `work` on a thread of its own that nobody joins; throws (std::system_error, as
// std::thread does) when no thread can be started.
void start_detached_thread(std::function<void()> work);

// Starts the default opener on `target` and returns at once; the opener's exit is waited for
// off the calling thread (started by `start_thread`), which then calls `on_answer` (from that
// thread) when the exit is an answer (a failure, or any exit within `window`), so a sleeping
// frame loop wakes to show it. Should no thread start, the opener is waited for at once, at
// most kOpenerGrace, so it is reaped and its quick answer still told.
// Errors at once: "Nothing to open" for an empty target, "Could not run {opener}: {reason}"
// when it cannot be started. A target that begins with "-" is passed as "./-..." so that it
// is never read as an option.
[[nodiscard]] Result<OpenerWatch> start_opener(const std::string& target, std::function<void()> on_answer = {},
                                               std::chrono::milliseconds window = kOpenerAnswerWindow,
                                               const WatchThreadStart& start_thread = start_detached_thread);

// start_opener, then at most `grace` of waiting for its answer: a failure within it is
// returned, an opener still running then counts as opened. For callers that are not a frame.
[[nodiscard]] Result<void> open_with_default_app(const std::string& target,
                                                 std::chrono::milliseconds grace = kOpenerGrace);

}  // namespace qv
