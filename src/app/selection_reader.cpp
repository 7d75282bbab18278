#include "app/selection_reader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "app/x_errors.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

// A property is read this many 32-bit units at a time (256 KiB): no one request holds the read
// for long, the clock is looked at between them, and a text past the limit is left unread.
constexpr long kChunkUnits = 64 * 1024;

// The most events one read takes for its window. A whole-limit INCR transfer in 4 KiB pieces
// takes about 512 (a new piece and its delete each); an owner that keeps sending events it need
// not send is cut off here if the deadline has not cut it off first.
constexpr int kEventBudget = 16 * 1024;
// The most events left waiting in the connection's queue. An owner keeps only a few coming at a
// time (a piece, or an answer written in a few requests); one that sends them faster than the
// read takes them would otherwise fill the queue on every reply the read waits for, and the
// memory and the time spent taking them in grow with it.
constexpr int kMostWaiting = 4096;

// A window of the read's own, never mapped, that takes the answer's property changes and learns
// of its own end.
class AnswerWindow {
 public:
  explicit AnswerWindow(Display* d) : d_(d), w_(XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)) {
    XSelectInput(d_, w_, PropertyChangeMask | StructureNotifyMask);
  }
  // Another client may have destroyed it first: the error that comes of it fails only the read.
  ~AnswerWindow() { XDestroyWindow(d_, w_); }
  AnswerWindow(const AnswerWindow&) = delete;
  AnswerWindow& operator=(const AnswerWindow&) = delete;
  [[nodiscard]] Window get() const { return w_; }

 private:
  Display* d_;
  Window w_;
};

// One read's events for its window, one at a time, while the read may go on: until the deadline,
// the event budget, a queue grown past kMostWaiting, an X error or the window's end, whichever
// comes first, however fast events arrive. Events for any other window are dropped uncounted:
// the only others this connection gets are late ones about windows of reads that ended.
class ReadEvents {
 public:
  ReadEvents(Display* d, Window window, const XErrorCatch& errors, Clock::time_point until)
      : d_(d), window_(window), errors_(errors), until_(until) {}

  // The next event that `wanted` takes, or false once the read may not go on.
  template <class Wanted>
  bool next(XEvent& event, Wanted&& wanted) {
    for (;;) {
      const int queued = XPending(d_);
      if (errors_.caught() || queued > kMostWaiting) return false;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until_ - Clock::now());
      if (left.count() <= 0) return false;
      if (queued > 0) {
        XNextEvent(d_, &event);
        if (event.xany.window != window_) continue;
        if (event.type == DestroyNotify || ++taken_ > kEventBudget) return false;
        if (wanted(event)) return true;
        continue;
      }
      // Straight from XPending, which flushed: an X call between them could read an event into
      // Xlib's queue, and the poll would sleep past it.
      pollfd ready{ConnectionNumber(d_), POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
  }

 private:
  Display* d_;
  Window window_;
  const XErrorCatch& errors_;
  Clock::time_point until_;
  int taken_ = 0;
};

struct Taken {
  enum class Got {
    Value,
    Gone,      // there is no such property (an owner deleted it before it was read)
    TooLarge,  // it holds more than the room given; the rest was left unread
    Failed,    // an X error, a change while it was read, or the deadline
  };
  Got got = Got::Value;
  Atom type = None;
  int format = 0;
  unsigned long length = 0;  // in items: a text's whole length, else the first chunk's; 0 when empty
  std::string bytes{};       // the value of a property of 8-bit items (text); empty otherwise
  unsigned long first = 0;   // the first item of a 32-bit property (an INCR's size)
};

struct XFreeData {
  void operator()(unsigned char* data) const { XFree(data); }
};

// Reads the property in chunks and deletes it once read to its end, which for an INCR transfer
// asks its owner for the next piece. A text (8-bit items) longer than `room` bytes is TooLarge as
// soon as its length is known; of any other kind only the first chunk is read.
Taken take_property(Display* d, Window window, Atom name, std::size_t room, const XErrorCatch& errors,
                    Clock::time_point until) {
  Taken t;
  for (long offset = 0;;) {
    if (Clock::now() >= until) return {.got = Taken::Got::Failed};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* raw = nullptr;
    // The server deletes it on the call that reads its last byte (after == 0), not before.
    const int status =
        XGetWindowProperty(d, window, name, offset, kChunkUnits, True, AnyPropertyType, &type, &format, &count, &after,
                           &raw);
    const std::unique_ptr<unsigned char, XFreeData> data(raw);
    if (status != Success || errors.caught()) return {.got = Taken::Got::Failed};
    if (type == None) return {.got = offset == 0 ? Taken::Got::Gone : Taken::Got::Failed};
    if (offset == 0) {
      t.type = type;
      t.format = format;
      t.length = count + (format == 8 ? after : 0);
      if (format == 32 && count > 0) t.first = reinterpret_cast<const unsigned long*>(data.get())[0];
    } else if (type != t.type || format != t.format) {
      return {.got = Taken::Got::Failed};
    }
    if (format != 8) return t;
    if (t.bytes.size() + count + after > room) return {.got = Taken::Got::TooLarge};
    t.bytes.append(reinterpret_cast<const char*>(data.get()), count);
    if (after == 0) return t;
    offset += static_cast<long>(count / 4);
  }
}

std::string utf8_from_latin1(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char c : latin1) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// A text field takes the text up to its first NUL.
std::string up_to_nul(std::string text) {
  if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

// The whole read, on a connection whose errors `errors` catches: it waits on the owner until
// `until` at most, and on the X server's own replies as they come.
PasteAnswer ask_owner(Display* d, const XErrorCatch& errors, Clock::time_point until) {
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  if (XGetSelectionOwner(d, clipboard) == None) return {};
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom incr = XInternAtom(d, "INCR", False);
  const Atom into = XInternAtom(d, "QUORVANEST_PASTE", False);
  const AnswerWindow window(d);
  ReadEvents events(d, window.get(), errors, until);
  const PasteAnswer no_answer{PasteAnswer::Kind::NoAnswer, {}};
  const PasteAnswer too_large{PasteAnswer::Kind::TooLarge, {}};

  for (const Atom target : {utf8, static_cast<Atom>(XA_STRING)}) {
    XConvertSelection(d, clipboard, target, into, window.get(), CurrentTime);
    XFlush(d);
    // The answer to this request only: a second answer to an earlier one is not it.
    const auto answers_it = [&](const XEvent& e) {
      const XSelectionEvent& s = e.xselection;
      return e.type == SelectionNotify && s.selection == clipboard && s.target == target &&
             (s.property == into || s.property == None);
    };
    XEvent event;
    if (!events.next(event, answers_it)) return no_answer;
    // None: the owner has no text of this kind.
    if (event.xselection.property == None) continue;
    Taken answer = take_property(d, window.get(), into, kPasteLimit, errors, until);
    if (answer.got == Taken::Got::TooLarge) return too_large;
    if (answer.got != Taken::Got::Value) return no_answer;
    if (answer.type == incr) {
      // The owner writes the text piece by piece, each after the last was taken; an empty piece
      // ends it. Its size as the owner gave it is at least the text's.
      if (answer.first > kPasteLimit) return too_large;
      const auto new_piece = [into](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.atom == into && e.xproperty.state == PropertyNewValue;
      };
      std::string whole;
      Atom type = None;
      for (;;) {
        if (!events.next(event, new_piece)) return no_answer;
        Taken piece = take_property(d, window.get(), into, kPasteLimit - whole.size(), errors, until);
        if (piece.got == Taken::Got::TooLarge) return too_large;
        // A piece gone before it was read leaves the text short: no answer, not a part of it.
        if (piece.got != Taken::Got::Value) return no_answer;
        if (piece.length == 0) break;
        if (piece.format != 8) return no_answer;
        type = piece.type;
        whole += piece.bytes;
      }
      answer = Taken{.type = type == None ? target : type, .format = 8, .bytes = std::move(whole)};
    }
    if (answer.format != 8) continue;
    std::string text;
    if (answer.type == utf8) {
      text = up_to_nul(std::move(answer.bytes));
    } else if (answer.type == XA_STRING) {
      text = up_to_nul(utf8_from_latin1(answer.bytes));
    } else {
      continue;
    }
    if (text.size() > kPasteLimit) return too_large;
    return {PasteAnswer::Kind::Text, std::move(text)};
  }
  return {};
}

}  // namespace

SelectionReader::SelectionReader(std::string display_name) : display_name_(std::move(display_name)) { open(); }

SelectionReader::~SelectionReader() {
  if (display_) XCloseDisplay(display_);
}

void SelectionReader::open() {
  if (!display_) display_ = XOpenDisplay(display_name_.c_str());
}

PasteAnswer SelectionReader::read(std::chrono::milliseconds deadline) {
  const Clock::time_point until = Clock::now() + deadline;
  // A server at its client limit refuses the connection at start; it may take it now.
  open();
  if (!display_) return {PasteAnswer::Kind::Unreadable, {}};
  // The catch needs the program's handler; whatever replaced it since, it stands again.
  stand_x_error_handler();
  const XErrorCatch errors(display_);
  PasteAnswer answer = ask_owner(display_, errors, until);
  // Every request of the read is answered while the catch holds the connection, the read
  // window's destruction too, and what events are left are about that window: dropped, so a
  // flood an owner sent ends here and the next read starts clean.
  XSync(display_, True);
  return answer;
}

}  // namespace qv
