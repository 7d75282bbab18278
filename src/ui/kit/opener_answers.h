#pragma once
// The openers a screen started and still waits to hear from. A screen shows its success text
// as soon as an opener runs (the file is written, the viewer is on its way); when the opener
// then fails, at whatever moment and whichever screen is shown by then, its failure text
// takes that success text's place.
#include <functional>
#include <string>
#include <vector>

#include "platform/opener.h"

namespace qv {

class OpenerAnswers {
 public:
  // The failure's text for the opener's own failure text; it may also do what the failure
  // asks for besides (put a text on the clipboard).
  using FailureText = std::function<std::string(const std::string& opener_error)>;
  // Where the failure's text goes: the error line (the success text is taken away), or the
  // success line in the success text's place (the share panel's texts) while that still shows.
  enum class Line { Error, Success };

  // Waits for `watch`; `shown` is the success text set when it started.
  void await(OpenerWatch watch, std::string shown, FailureText failure, Line line = Line::Error);

  struct Taken {
    bool success_cleared = false;
    bool success_set = false;
  };
  // Takes the answers that came, oldest first; an opened one is let go. A failure for the
  // error line puts its text there and empties `success` where that still shows its own text
  // and no later opener set the same text (a second export of the same file, still on its
  // way). A failure for the success line puts its text there on the same terms, and on the
  // error line where a newer text stands there (or none), so it never hides what came later.
  Taken take(std::string& error, std::string& success);

 private:
  struct Awaited {
    OpenerWatch watch;
    std::string shown;
    FailureText failure;
    Line line = Line::Error;
    unsigned long long order = 0;
  };
  std::vector<Awaited> awaited_;
  unsigned long long latest_ = 0;  // the order of the last opener awaited
};

}  // namespace qv
