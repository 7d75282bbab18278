#pragma once
// The openers a screen started and still waits to hear from. A screen shows its success text
// as soon as an opener runs (the file is written, the viewer is on its way); when the opener
// then fails, at whatever moment and whichever screen is shown by then, its failure text
// takes that success text's place on the error line.
#include <functional>
#include <string>
#include <vector>

#include "platform/opener.h"

namespace qv {

class OpenerAnswers {
 public:
  // The error line's text for the opener's own failure text.
  using FailureText = std::function<std::string(const std::string& opener_error)>;

  // Waits for `watch`; `shown` is the success text set when it started.
  void await(OpenerWatch watch, std::string shown, FailureText failure);

  // Takes the answers that came, oldest first: a failure puts its text on `error` and empties
  // `success` where that still shows its own text and no later opener set the same text (a
  // second export of the same file, still on its way); an opened one is let go. True when a
  // line changed.
  bool take(std::string& error, std::string& success);

  [[nodiscard]] bool waiting() const { return !awaited_.empty(); }

 private:
  struct Awaited {
    OpenerWatch watch;
    std::string shown;
    FailureText failure;
    unsigned long long order = 0;
  };
  std::vector<Awaited> awaited_;
  unsigned long long latest_ = 0;  // the order of the last opener awaited
};

}  // namespace qv
