#pragma once
// Opening a file, a folder or a link with the desktop's default application: xdg-open on
// Linux, open on macOS. The opener is started with an argument vector (posix_spawnp), never
// through a shell, so a target holding spaces, quotes, "&" or "$" reaches it unchanged.
//
// An opener answers later than a frame: xdg-open with no viewer for PDF gives up after a second
// or two. So start_opener returns as soon as the opener runs, and its answer is watched by a
// thread of its own that waits for its exit; asking for the answer never blocks.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/result.h"

namespace qv {

// How long open_with_default_app waits for the opener to report a failure of its own.
inline constexpr std::chrono::milliseconds kOpenerGrace{500};
// How long after its start an opener's failing exit is its answer. An opener still running
// then has handed the target over, or runs the viewer itself, and a later exit is that viewer
// closing, which says nothing about the opening.
inline constexpr std::chrono::milliseconds kOpenerAnswerWindow{10'000};

// The program that opens targets on this platform ("xdg-open" or "open").
[[nodiscard]] const char* default_opener();

// What one started opener answered. Copies share the one answer; the watching thread keeps it
// alive for as long as the opener runs, so a watch may be dropped at any time.
class OpenerWatch {
 public:
  // A watch whose answer is already known (a stand-in opener).
  [[nodiscard]] static OpenerWatch answered(Result<void> answer);

  // Nothing yet while the opener runs within its window. Then: success when it exited with
  // status 0, ran past its window or exited after it; "{opener} exited with status {n}" when
  // it failed within it.
  [[nodiscard]] std::optional<Result<void>> answer() const;
  // The answer, waiting at most `limit` for it (for callers outside the frame).
  [[nodiscard]] std::optional<Result<void>> wait_for(std::chrono::milliseconds limit) const;

  struct State;

 private:
  explicit OpenerWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
  friend Result<OpenerWatch> start_opener(const std::string&, std::function<void()>, std::chrono::milliseconds);
  std::shared_ptr<State> state_;
};

// Starts the default opener on `target` and returns at once; the opener's exit is waited for
// off the calling thread, which then calls `on_answer` (from that thread) when the exit came
// within `window`, so a sleeping frame loop wakes to show it.
// Errors at once: "Nothing to open" for an empty target, "Could not run {opener}: {reason}"
// when it cannot be started. A target that begins with "-" is passed as "./-..." so that it
// is never read as an option.
[[nodiscard]] Result<OpenerWatch> start_opener(const std::string& target, std::function<void()> on_answer = {},
                                               std::chrono::milliseconds window = kOpenerAnswerWindow);

// start_opener, then at most `grace` of waiting for its answer: a failure within it is
// returned, an opener still running then counts as opened. For callers that are not a frame.
[[nodiscard]] Result<void> open_with_default_app(const std::string& target,
                                                 std::chrono::milliseconds grace = kOpenerGrace);

}  // namespace qv
