#include "app/selection_reader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <utility>

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `until` for the first event on `window` that `wanted` takes. Events for any other
// window are dropped: the only others this connection gets are late answers to reads that gave
// up, whose windows are gone.
template <class Wanted>
bool wait_for(Display* d, Window window, Clock::time_point until, XEvent& event, Wanted&& wanted) {
  for (;;) {
    while (XPending(d) > 0) {
      XNextEvent(d, &event);
      if (event.xany.window == window && wanted(event)) return true;
    }
    // Straight from XPending, which flushed: a flush between them could read an event into
    // Xlib's queue, and the poll would sleep past it.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{ConnectionNumber(d), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
}

struct Property {
  Atom type = None;
  std::string bytes;  // the value of a property of 8-bit items (text); empty otherwise
};

// Reads the whole property and deletes it, which for an INCR transfer asks its owner for the
// next piece.
Property take_property(Display* d, Window window, Atom name) {
  Property p;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units: as much as there can be.
  if (XGetWindowProperty(d, window, name, 0, 0x1fffffff, True, AnyPropertyType, &p.type, &format, &count, &after,
                         &data) != Success) {
    return {};
  }
  if (data && format == 8) p.bytes.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return p;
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

// A window of the read's own, never mapped, that takes the answer's property changes.
class AnswerWindow {
 public:
  explicit AnswerWindow(Display* d) : d_(d), w_(XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)) {
    XSelectInput(d_, w_, PropertyChangeMask);
  }
  ~AnswerWindow() {
    XDestroyWindow(d_, w_);
    XFlush(d_);
  }
  AnswerWindow(const AnswerWindow&) = delete;
  AnswerWindow& operator=(const AnswerWindow&) = delete;
  [[nodiscard]] Window get() const { return w_; }

 private:
  Display* d_;
  Window w_;
};

}  // namespace

SelectionReader::SelectionReader(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {}

SelectionReader::~SelectionReader() {
  if (display_) XCloseDisplay(display_);
}

PasteAnswer SelectionReader::read(std::chrono::milliseconds deadline) {
  const Clock::time_point until = Clock::now() + deadline;
  if (!display_) return {};
  Display* d = display_;
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  if (XGetSelectionOwner(d, clipboard) == None) return {};
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom incr = XInternAtom(d, "INCR", False);
  const Atom into = XInternAtom(d, "QUORVANEST_PASTE", False);
  const AnswerWindow window(d);
  const PasteAnswer no_answer{PasteAnswer::Kind::NoAnswer, {}};

  for (const Atom target : {utf8, static_cast<Atom>(XA_STRING)}) {
    XConvertSelection(d, clipboard, target, into, window.get(), CurrentTime);
    XFlush(d);
    XEvent event;
    if (!wait_for(d, window.get(), until, event, [](const XEvent& e) { return e.type == SelectionNotify; }))
      return no_answer;
    // None: the owner has no text of this kind.
    if (event.xselection.property == None) continue;
    Property answer = take_property(d, window.get(), into);
    if (answer.type == incr) {
      // The owner writes the text piece by piece, each after the last was taken; an empty piece
      // ends it.
      std::string whole;
      Atom type = None;
      for (;;) {
        const auto new_piece = [into](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.atom == into && e.xproperty.state == PropertyNewValue;
        };
        if (!wait_for(d, window.get(), until, event, new_piece)) return no_answer;
        Property piece = take_property(d, window.get(), into);
        if (piece.bytes.empty()) break;
        type = piece.type;
        whole += piece.bytes;
      }
      answer = Property{type == None ? target : type, std::move(whole)};
    }
    if (answer.type == utf8) return {PasteAnswer::Kind::Text, up_to_nul(std::move(answer.bytes))};
    if (answer.type == XA_STRING) return {PasteAnswer::Kind::Text, up_to_nul(utf8_from_latin1(answer.bytes))};
  }
  return {};
}

}  // namespace qv
