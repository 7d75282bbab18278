/*
 * Queues opener watches stamped with an increasing order; take drops each answered watch and turns
 * a failure into text for the error or success line.
 */
#include "ui/kit/opener_answers.h"

#include <utility>

namespace qv {

void OpenerAnswers::await(OpenerWatch watch, std::string shown, FailureText failure, Line line) {
  awaited_.push_back({std::move(watch), std::move(shown), std::move(failure), line, ++latest_});
}

OpenerAnswers::Taken OpenerAnswers::take(std::string& error, std::string& success) {
  Taken taken;
  std::erase_if(awaited_, [&](const Awaited& a) {
    std::optional<Result<void>> answer = a.watch.answer();
    if (!answer) return false;
    if (*answer) return true;
    std::string text = a.failure ? a.failure(answer->error()) : answer->error();
    // Only the newest watch may touch success, and only while success still equals its shown text:
    // with orders 1 and 2 queued, order 1's failure goes to error.
    const bool still_shown = a.order == latest_ && success == a.shown;
    if (a.line == Line::Success && still_shown) {
      success = std::move(text);
      taken.success_set = true;
      return true;
    }
    error = std::move(text);
    if (a.line == Line::Error && still_shown) {
      success.clear();
      taken.success_cleared = true;
    }
    return true;
  });
  return taken;
}

}  // namespace qv
