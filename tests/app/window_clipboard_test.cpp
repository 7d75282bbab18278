// The window's clipboard against a real X server (an Xvfb of the test's own) and another program
// that holds the clipboard (an owner on a connection of its own, answering as the test tells it):
// a paste through ImGui, as a text field's Ctrl+V asks it, takes the program's own copy without
// asking anyone, takes another owner's text when it answers in time (at once, late, in INCR
// pieces, as STRING only), and gives up at the deadline on one that never answers, every time
// it is asked, the frame going on. An owner that misbehaves (pieces with no end, a stream of
// events, a huge property, the read's window destroyed, a piece gone, answers twice) holds no
// read past the deadline, takes no part of its text for the whole, and ends nothing but that
// read. Another program that asks for the program's copy and goes away before the answer ends
// nothing; a reader whose connection the server refused tries again at each paste.
#include "app/window_clipboard.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/own_x_server.h"
#include "app/selection_reader.h"
#include "app/x_errors.h"

// Last: X's headers define None and Bool, which GoogleTest's own headers name.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Another program's copy: a window on a connection of its own that takes the clipboard and answers
// requests for it on a thread of its own, as told.
class OtherOwner {
 public:
  enum class Answers {
    AtOnce,
    Late,        // after 400 ms, well inside the deadline
    Never,       // holds every request until released
    InPieces,    // INCR, 4 KiB at a time
    StringOnly,  // refuses UTF8_STRING; STRING in Latin-1
    // INCR pieces of 1,000,000 bytes each, with no end.
    Endless,
    // Answers INCR and, once the reader took that, rewrites the answer's property on the
    // reader's window over and over, never waiting for it to take a piece, for as long as the
    // window lasts.
    Flood,
    // Makes a request of its own fail (its error goes to whatever handler the process has), then
    // destroys the reader's window.
    DestroysRequestor,
    // INCR: the first piece, then a second that it deletes before the reader can read it.
    DeletesPiece,
    // Refuses UTF8_STRING twice to one request; STRING in Latin-1.
    RefusesTwice,
  };

  OtherOwner(const std::string& display, Answers answers, std::string text)
      : answers_(answers), text_(std::move(text)), d_(XOpenDisplay(display.c_str())) {
    if (!d_) return;
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    incr_ = XInternAtom(d_, "INCR", False);
    XSetSelectionOwner(d_, clipboard_, window_, CurrentTime);
    XSync(d_, False);
    if (pipe(stop_) != 0) return;
    thread_ = std::thread([this] { serve(); });
  }
  ~OtherOwner() {
    if (thread_.joinable()) {
      const char byte = 0;
      if (write(stop_[1], &byte, 1) < 0) {
      }
      thread_.join();
    }
    if (stop_[0] >= 0) {
      close(stop_[0]);
      close(stop_[1]);
    }
    if (d_) XCloseDisplay(d_);
  }
  OtherOwner(const OtherOwner&) = delete;
  OtherOwner& operator=(const OtherOwner&) = delete;

  [[nodiscard]] bool up() const { return thread_.joinable(); }
  [[nodiscard]] int requests() const { return requests_.load(); }
  [[nodiscard]] Display* display() const { return d_; }
  // A deaf owner comes back and answers every request it held, long after the reads gave up.
  void release() {
    const char byte = 1;
    if (write(stop_[1], &byte, 1) < 0) {
    }
  }

 private:
  void serve() {
    std::vector<XSelectionRequestEvent> held;
    struct Transfer {
      Window requestor;
      Atom property;
      std::size_t sent;
    };
    std::vector<Transfer> transfers;
    std::vector<Transfer> flooded;
    for (;;) {
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == SelectionRequest) {
          ++requests_;
          if (answers_ == Answers::Never) {
            held.push_back(e.xselectionrequest);
            continue;
          }
          const XSelectionRequestEvent& r = e.xselectionrequest;
          if (answers_ == Answers::Late) std::this_thread::sleep_for(milliseconds(400));
          const bool in_pieces = answers_ == Answers::InPieces || answers_ == Answers::Endless ||
                                 answers_ == Answers::DeletesPiece || answers_ == Answers::Flood;
          if (in_pieces && r.target == utf8_) {
            XSelectInput(d_, r.requestor, PropertyChangeMask);
            const long size = answers_ == Answers::Endless ? kEndlessPiece : static_cast<long>(text_.size());
            XChangeProperty(d_, r.requestor, r.property, incr_, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            notify(r, r.property);
            transfers.push_back({r.requestor, r.property, 0});
            continue;
          }
          if (answers_ == Answers::DestroysRequestor) {
            XDeleteProperty(d_, None, r.property);
            XSync(d_, False);
            XDestroyWindow(d_, r.requestor);
            XFlush(d_);
            continue;
          }
          if (answers_ == Answers::RefusesTwice && r.target == utf8_) {
            notify(r, None);
            notify(r, None);
            continue;
          }
          answer(r);
        } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
          // The reader took the last piece: the next one, and after the text an empty one to end.
          const auto t = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
            return t.requestor == e.xproperty.window && t.property == e.xproperty.atom;
          });
          if (t == transfers.end()) continue;
          if (answers_ == Answers::Flood) {
            // Its own changes are no longer of interest; the window's end is.
            XSelectInput(d_, t->requestor, StructureNotifyMask);
            flooded.push_back(*t);
            transfers.erase(t);
            continue;
          }
          if (answers_ == Answers::Endless) {
            put(t->requestor, t->property, utf8_, std::string(kEndlessPiece, 'p'));
            continue;
          }
          const std::size_t most = answers_ == Answers::DeletesPiece ? kShortPiece : 4096;
          const std::size_t n = std::min(most, text_.size() - t->sent);
          const std::string piece = text_.substr(t->sent, n);
          if (answers_ == Answers::DeletesPiece && t->sent > 0) {
            // Written and deleted at once: no other client's request comes between the two.
            XGrabServer(d_);
            put(t->requestor, t->property, utf8_, piece);
            XDeleteProperty(d_, t->requestor, t->property);
            XUngrabServer(d_);
            XFlush(d_);
            transfers.erase(t);
            continue;
          }
          put(t->requestor, t->property, utf8_, piece);
          t->sent += n;
          if (n == 0) transfers.erase(t);
        } else if (e.type == DestroyNotify) {
          const Window gone = e.xdestroywindow.window;
          std::erase_if(flooded, [gone](const Transfer& t) { return t.requestor == gone; });
        }
      }
      for (const Transfer& t : flooded) {
        for (int i = 0; i < 1024; ++i) put(t.requestor, t.property, utf8_, "noise");
      }
      // Straight from XPending, which flushed: a flush between them could read an event into
      // Xlib's queue, and the poll would sleep past it.
      pollfd ready[2] = {{ConnectionNumber(d_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(ready, 2, flooded.empty() ? -1 : 0) < 0) continue;
      if (ready[1].revents & POLLIN) {
        char byte = 0;
        if (read(stop_[0], &byte, 1) != 1 || byte == 0) return;
        for (const XSelectionRequestEvent& r : held) answer(r);
        held.clear();
        XSync(d_, False);
      }
    }
  }

  void answer(const XSelectionRequestEvent& r) {
    Atom property = None;
    if (r.target == utf8_ && answers_ != Answers::StringOnly && answers_ != Answers::RefusesTwice) {
      put(r.requestor, r.property, utf8_, text_);
      property = r.property;
    } else if (r.target == XA_STRING) {
      put(r.requestor, r.property, XA_STRING, latin1_of(text_));
      property = r.property;
    }
    notify(r, property);
  }

  // Writes a property of 8-bit items in as few requests as the server takes (16 MB make one
  // where it has big requests, as Xvfb does).
  void put(Window window, Atom property, Atom type, const std::string& bytes) {
    const long units = XExtendedMaxRequestSize(d_) > 0 ? XExtendedMaxRequestSize(d_) : XMaxRequestSize(d_);
    const auto most = static_cast<std::size_t>(units - 64) * 4;  // the request's own header aside
    std::size_t at = 0;
    do {
      const std::size_t n = std::min(most, bytes.size() - at);
      XChangeProperty(d_, window, property, type, 8, at == 0 ? PropModeReplace : PropModeAppend,
                      reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n));
      at += n;
    } while (at < bytes.size());
  }

  void notify(const XSelectionRequestEvent& r, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.property = property;
    reply.xselection.time = r.time;
    XSendEvent(d_, r.requestor, False, 0, &reply);
    XFlush(d_);
  }

  // The test's texts are Latin-1 within two-byte UTF-8.
  static std::string latin1_of(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c >= 0xC0 && i + 1 < utf8.size()) {
        out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
      } else {
        out += static_cast<char>(c);
      }
    }
    return out;
  }

  static constexpr long kEndlessPiece = 1'000'000;
  static constexpr std::size_t kShortPiece = 7;  // "PIECE1-"

  Answers answers_;
  std::string text_;
  Display* d_;
  Window window_ = None;
  Atom clipboard_ = None, utf8_ = None, incr_ = None;
  int stop_[2] = {-1, -1};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// The requests only the reader makes: an error of one of them said on standard error would be
// one the reader did not keep to itself.
constexpr const char* kReadersRequests[] = {"X_GetProperty", "X_ConvertSelection", "X_CreateWindow", "X_DestroyWindow"};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class WindowClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start (scripts/setup installs it)";
    setenv("DISPLAY", server_.name().c_str(), 1);
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(64, 64, "clipboard", nullptr, nullptr);
    ASSERT_TRUE(window_);
    clipboard_.emplace(window_clipboard(window_));
    context_ = ImGui::CreateContext();
    route_imgui_clipboard(ImGui::GetIO(), *clipboard_);
  }
  void TearDown() override {
    if (context_) ImGui::DestroyContext(context_);
    clipboard_.reset();
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
  }

  // A text field's Ctrl+V: what it pastes, how long the frame waited, what it came to, and
  // whether the program's X error handler, which the clipboard put in place, is still there.
  struct Pasted {
    std::string text;
    Clock::duration took;
    std::optional<PasteAnswer::Kind> outcome;
    bool handler_kept;
  };
  Pasted paste() {
    const auto start = Clock::now();
    std::string text = ImGui::GetClipboardText();
    const Clock::duration took = Clock::now() - start;
    const bool kept = stand_x_error_handler();
    return {std::move(text), took, clipboard_->take_paste_outcome(), kept};
  }

  OwnXServer server_;
  GLFWwindow* window_ = nullptr;
  std::optional<Clipboard> clipboard_;
  ImGuiContext* context_ = nullptr;
};

// How long a paste may take past its deadline, whatever the owner did: the read's own window
// destroyed and one round trip to the X server, with time to spare on a busy machine.
constexpr milliseconds kDeadlineMargin{250};

TEST_F(WindowClipboard, APasteTakesTheOwnCopyOrAsksTheOwnerAndGivesUpAtTheDeadline) {
  const std::string long_text = [] {
    std::string t;
    for (int i = 0; t.size() < 300'000; ++i) t += "line " + std::to_string(i) + " of a long copy\n";
    return t;
  }();
  const std::string whole_limit(kPasteLimit, 'x');
  struct Case {
    const char* name;
    std::optional<OtherOwner::Answers> other;  // none: the program's own copy, or nobody
    bool own_copy;
    std::string offered;  // what the owner holds
    std::string want;     // what is pasted
    PasteAnswer::Kind kind;
    bool at_deadline;  // the read waits the whole deadline out
  };
  using A = OtherOwner::Answers;
  using K = PasteAnswer::Kind;
  const Case cases[] = {
      {"the program's own copy, still held", {}, true, "27AAPFU0939F1ZV", "27AAPFU0939F1ZV", K::Text, false},
      {"another owner that answers", A::AtOnce, false, "HSN 7214 ₹ 1,250.50", "HSN 7214 ₹ 1,250.50", K::Text, false},
      {"one that answers late", A::Late, false, "9988", "9988", K::Text, false},
      {"an INCR answer", A::InPieces, false, long_text, long_text, K::Text, false},
      {"one that has STRING only", A::StringOnly, false, "Café Déjà", "Café Déjà", K::Text, false},
      {"one that never answers", A::Never, false, "never pasted", "", K::NoAnswer, true},
      {"nobody", {}, false, "", "", K::Nothing, false},
      {"a text of the limit exactly", A::AtOnce, false, whole_limit, whole_limit, K::Text, false},
      {"a text a byte over the limit", A::AtOnce, false, whole_limit + "x", "", K::TooLarge, false},
      {"a single property of 16 MB", A::AtOnce, false, std::string(16'000'000, 'h'), "", K::TooLarge, false},
      {"INCR pieces of 1 MB with no end", A::Endless, false, "endless", "", K::TooLarge, false},
      {"a stream of property events on the read's window", A::Flood, false, "flooded", "", K::NoAnswer, false},
      {"the read's window destroyed by the owner", A::DestroysRequestor, false, "gone", "", K::NoAnswer, false},
      {"a piece deleted before it was read", A::DeletesPiece, false, "PIECE1-PIECE2", "", K::NoAnswer, false},
      {"UTF8_STRING refused twice to one request", A::RefusesTwice, false, "Déjà 2", "Déjà 2", K::Text, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OtherOwner> other;
    if (c.own_copy) {
      ImGui::SetClipboardText(c.want.c_str());  // a field's Ctrl+C
    } else if (c.other) {
      other = std::make_unique<OtherOwner>(server_.name(), *c.other, c.offered);
      ASSERT_TRUE(other->up());
    }
    testing::internal::CaptureStderr();
    // A read that came to nothing is asked again with the same deadline.
    for (int attempt = 0; attempt < (c.kind == PasteAnswer::Kind::NoAnswer ? 2 : 1); ++attempt) {
      const Pasted p = paste();
      EXPECT_TRUE(p.text == c.want) << p.text.size() << " bytes, not " << c.want.size() << ": "
                                    << p.text.substr(0, 80);
      EXPECT_EQ(p.outcome, c.kind);
      EXPECT_LT(p.took, kPasteDeadline + kDeadlineMargin);
      if (c.at_deadline) {
        EXPECT_GE(p.took, kPasteDeadline);
      }
      EXPECT_TRUE(p.handler_kept);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // The owner's own errors are said on standard error and end nothing; the reader's are its
    // own (the destroyed window's end fails for it too).
    for (const char* request : kReadersRequests) EXPECT_EQ(count_of(said, request), 0u) << said;
    if (other) {
      EXPECT_GE(other->requests(), 1);
      if (c.other == A::DestroysRequestor) {
        EXPECT_GE(count_of(said, "BadWindow (invalid Window parameter) in X_DeleteProperty"), 2u) << said;
      }
    }
    if (c.own_copy) {
      // Nobody else was asked: the window's own helper, which answers only from the frame loop's
      // events, would have kept the read waiting to its deadline.
      EXPECT_EQ(ImGui::GetClipboardText(), c.want);
    }
    // Nobody holds the clipboard once its owner has gone.
    other.reset();
    // Whatever the owner did, the next owner's text pastes.
    {
      OtherOwner next(server_.name(), A::AtOnce, "NEXT");
      ASSERT_TRUE(next.up());
      EXPECT_EQ(paste().text, "NEXT");
    }
  }
}

// A deaf owner that answers once the reads gave up: its answers go to windows that are gone, and
// the next paste takes the next owner's text.
TEST_F(WindowClipboard, ALateAnswerStandsForNoLaterPaste) {
  {
    OtherOwner deaf(server_.name(), OtherOwner::Answers::Never, "STALE");
    ASSERT_TRUE(deaf.up());
    EXPECT_EQ(paste().outcome, PasteAnswer::Kind::NoAnswer);
    OtherOwner next(server_.name(), OtherOwner::Answers::Late, "FRESH");
    ASSERT_TRUE(next.up());
    deaf.release();
    const Pasted p = paste();
    EXPECT_EQ(p.text, "FRESH");
    EXPECT_EQ(p.outcome, PasteAnswer::Kind::Text);
  }
  // A copy of the program's own after another program's is its own again.
  ImGui::SetClipboardText("OWN AGAIN");
  EXPECT_EQ(paste().text, "OWN AGAIN");
}

// Another program that asks for the clipboard into a window of its own: it waits for the
// answer, or destroys the window right after asking, as a clipboard tool that gave up does.
class Requestor {
 public:
  explicit Requestor(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (!d_) return;
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    into_ = XInternAtom(d_, "REQUESTOR_TEXT", False);
  }
  ~Requestor() {
    if (d_) XCloseDisplay(d_);
  }
  Requestor(const Requestor&) = delete;
  Requestor& operator=(const Requestor&) = delete;
  [[nodiscard]] bool up() const { return d_ != nullptr; }

  // Asks and is gone before the owner can answer: the request and the window's end reach the
  // server before this returns.
  void ask_and_go() {
    const Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(d_, clipboard_, utf8_, into_, w, CurrentTime);
    XDestroyWindow(d_, w);
    XSync(d_, False);
  }

  // Asks and waits for the answer while `frame` runs the owner's frames; the text, or
  // std::nullopt when none came within two seconds.
  template <class Frame>
  std::optional<std::string> ask_and_wait(Frame&& frame) {
    const Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(d_, clipboard_, utf8_, into_, w, CurrentTime);
    XSync(d_, False);
    std::optional<std::string> text;
    for (const auto until = Clock::now() + std::chrono::seconds(2); !text && Clock::now() < until;) {
      frame();
      XEvent e;
      if (!XCheckTypedWindowEvent(d_, w, SelectionNotify, &e)) {
        std::this_thread::sleep_for(milliseconds(5));
        continue;
      }
      if (e.xselection.property == None) break;
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d_, w, into_, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after, &data) ==
              Success &&
          data) {
        text = std::string(reinterpret_cast<const char*>(data), count);
      }
      if (data) XFree(data);
      if (!text) break;
    }
    XDestroyWindow(d_, w);
    XSync(d_, False);
    return text;
  }

 private:
  Display* d_;
  Atom clipboard_ = None, utf8_ = None, into_ = None;
};

// The program's copy is answered from its frames by GLFW's helper window; a requestor that went
// away makes that answer fail. The frame here is the loop's event read, held while the
// requestor asks and goes.
TEST_F(WindowClipboard, ARequestorGoneBeforeTheAnswerEndsNothing) {
  const auto frame = [] { glfwPollEvents(); };
  ImGui::SetClipboardText("4711");  // a field's Ctrl+C
  Requestor requestor(server_.name());
  ASSERT_TRUE(requestor.up());
  ASSERT_EQ(requestor.ask_and_wait(frame), "4711");
  testing::internal::CaptureStderr();
  constexpr int kAsks = 40;
  for (int i = 0; i < kAsks; ++i) {
    requestor.ask_and_go();
    frame();
  }
  // Each answer's errors come back by the next round trip; this one is the last's.
  XSync(glfwGetX11Display(), False);
  frame();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_GE(count_of(said, "BadWindow (invalid Window parameter) in X_ChangeProperty"), std::size_t{kAsks}) << said;
  EXPECT_EQ(count_of(said, "\n"), count_of(said, "X error, the window goes on: ")) << said;

  // The program goes on: another program still pastes its copy, and its next copy and paste work.
  EXPECT_EQ(requestor.ask_and_wait(frame), "4711");
  ImGui::SetClipboardText("4712");
  EXPECT_EQ(requestor.ask_and_wait(frame), "4712");
  EXPECT_EQ(paste().text, "4712");
  OtherOwner next(server_.name(), OtherOwner::Answers::AtOnce, "NEXT");
  ASSERT_TRUE(next.up());
  EXPECT_EQ(paste().text, "NEXT");
}

// Connections that keep the server at its client limit until freed.
class ClientLimit {
 public:
  explicit ClientLimit(const std::string& display) {
    while (Display* d = XOpenDisplay(display.c_str())) held_.push_back(d);
  }
  ~ClientLimit() { free(held_.size()); }
  ClientLimit(const ClientLimit&) = delete;
  ClientLimit& operator=(const ClientLimit&) = delete;
  [[nodiscard]] std::size_t held() const { return held_.size(); }
  // Lets `n` go; the server has taken in their end once a round trip of the next one is back.
  void free(std::size_t n) {
    for (; n > 0 && !held_.empty(); --n) {
      XCloseDisplay(held_.back());
      held_.pop_back();
    }
    for (Display* d : held_) XSync(d, False);
  }

 private:
  std::vector<Display*> held_;
};

// A server at its client limit refuses the reader's connection when the clipboard is made: each
// paste tries to connect again, and says so while it cannot.
TEST_F(WindowClipboard, AReaderRefusedItsConnectionTriesAgainAtEachPaste) {
  for (const bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "a client goes before the paste" : "the limit holds at every paste");
    OtherOwner owner(server_.name(), OtherOwner::Answers::AtOnce, "27AAPFU0939F1ZV");
    ASSERT_TRUE(owner.up());
    clipboard_.reset();  // the reader's connection goes with it
    ClientLimit limit(server_.name());
    ASSERT_GT(limit.held(), 0u);
    clipboard_.emplace(window_clipboard(window_));
    route_imgui_clipboard(ImGui::GetIO(), *clipboard_);
    if (freed) {
      limit.free(1);
      const Pasted p = paste();
      EXPECT_EQ(p.text, "27AAPFU0939F1ZV");
      EXPECT_EQ(p.outcome, PasteAnswer::Kind::Text);
      continue;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
      const Pasted p = paste();
      EXPECT_EQ(p.text, "");
      EXPECT_EQ(p.outcome, PasteAnswer::Kind::Unreadable);
      EXPECT_LT(p.took, kPasteDeadline);
    }
    // The window goes on: its frames, and its own copy, which asks no one.
    glfwPollEvents();
    ImGui::SetClipboardText("OWN");
    EXPECT_EQ(paste().text, "OWN");
    // Room for another program and the reader: the next paste connects.
    limit.free(2);
    OtherOwner next(server_.name(), OtherOwner::Answers::AtOnce, "AFTER");
    ASSERT_TRUE(next.up());
    EXPECT_EQ(paste().text, "AFTER");
  }
}

}  // namespace
}  // namespace qv
