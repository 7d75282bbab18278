#pragma once
// Reads the X clipboard (the CLIPBOARD selection) with a deadline. The owner of the selection is
// another program, and asking it for the text means waiting for its answer: GLFW's own read waits
// for as long as it takes, so a frozen or stopped owner would freeze the window. This reader asks
// on a connection of its own to the X server (GLFW's event loop never sees the answer), takes
// the whole answer (UTF8_STRING, else STRING; an INCR transfer in pieces) within the deadline,
// and gives up past it whatever the owner sends meanwhile: properties are read in bounded chunks,
// the clock is looked at between any two events, and a text past kPasteLimit is left unread.
// Each read asks into a window made for it alone and destroyed after it, so an owner's late
// answer to a read that gave up goes nowhere and never stands for a later read's; an owner that
// destroys that window, or any other X error on the reader's connection, fails the read and
// nothing more (XErrorCatch: the program's X error handler must be the one in place).
#include <chrono>
#include <string>

#include "ui/kit/clipboard.h"

struct _XDisplay;

namespace qv {

// About as long as a person waits for Ctrl+V; a live owner answers within milliseconds.
inline constexpr std::chrono::milliseconds kPasteDeadline{1000};

class SelectionReader {
 public:
  // Connects to the display of that name (as the X library names it). A server may refuse the
  // connection (one at its client limit): each read then tries again first.
  explicit SelectionReader(std::string display_name);
  ~SelectionReader();
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;

  // The clipboard's text as its owner gives it before `deadline` has passed, counted from the
  // call, and answered in whole to the request made; NoAnswer past the deadline or when the
  // answer breaks off (a piece gone, an X error), TooLarge past kPasteLimit, Nothing with no
  // owner or when it has no text to give, Unreadable when the reader still has no connection.
  [[nodiscard]] PasteAnswer read(std::chrono::milliseconds deadline = kPasteDeadline);

 private:
  // Connects unless connected.
  void open();

  std::string display_name_;
  _XDisplay* display_ = nullptr;
};

}  // namespace qv
