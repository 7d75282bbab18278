#include "ui/kit/opener_answers.h"

#include <utility>

namespace qv {

void OpenerAnswers::await(OpenerWatch watch, std::string shown, FailureText failure) {
  awaited_.push_back({std::move(watch), std::move(shown), std::move(failure), ++latest_});
}

bool OpenerAnswers::take(std::string& error, std::string& success) {
  bool changed = false;
  std::erase_if(awaited_, [&](const Awaited& a) {
    std::optional<Result<void>> answer = a.watch.answer();
    if (!answer) return false;
    if (!*answer) {
      error = a.failure ? a.failure(answer->error()) : answer->error();
      if (a.order == latest_ && success == a.shown) success.clear();
      changed = true;
    }
    return true;
  });
  return changed;
}

}  // namespace qv
