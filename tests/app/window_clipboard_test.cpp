// The window's clipboard against a real X server (an Xvfb of the test's own) and another program
// that holds the clipboard (an owner on a connection of its own, answering as the test tells it):
// a paste through ImGui, as a text field's Ctrl+V asks it, takes the program's own copy without
// asking anyone, takes another owner's text when it answers in time (at once, late, in INCR
// pieces, as STRING only), and gives up at the deadline on one that never answers, every time
// it is asked, the frame going on.
#include "app/window_clipboard.h"

#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/selection_reader.h"

// Last: X's headers define None and Bool, which GoogleTest's own headers name.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// An X server of the test's own, on the first free display it finds.
class OwnXServer {
 public:
  OwnXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "640x480x24"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (!started) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    char c = 0;
    pollfd ready{fds[0], POLLIN, 0};
    while (poll(&ready, 1, 30'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  [[nodiscard]] const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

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
          if (answers_ == Answers::Late) std::this_thread::sleep_for(milliseconds(400));
          if (answers_ == Answers::InPieces && e.xselectionrequest.target == utf8_) {
            const XSelectionRequestEvent& r = e.xselectionrequest;
            XSelectInput(d_, r.requestor, PropertyChangeMask);
            const long size = static_cast<long>(text_.size());
            XChangeProperty(d_, r.requestor, r.property, incr_, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            notify(r, r.property);
            transfers.push_back({r.requestor, r.property, 0});
            continue;
          }
          answer(e.xselectionrequest);
        } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
          // The reader took the last piece: the next one, and after the text an empty one to end.
          const auto t = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
            return t.requestor == e.xproperty.window && t.property == e.xproperty.atom;
          });
          if (t == transfers.end()) continue;
          const std::size_t n = std::min<std::size_t>(4096, text_.size() - t->sent);
          XChangeProperty(d_, t->requestor, t->property, utf8_, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text_.data() + t->sent), static_cast<int>(n));
          t->sent += n;
          if (n == 0) transfers.erase(t);
        }
      }
      // Straight from XPending, which flushed: a flush between them could read an event into
      // Xlib's queue, and the poll would sleep past it.
      pollfd ready[2] = {{ConnectionNumber(d_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(ready, 2, -1) < 0) continue;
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
    if (r.target == utf8_ && answers_ != Answers::StringOnly) {
      XChangeProperty(d_, r.requestor, r.property, utf8_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
      property = r.property;
    } else if (r.target == XA_STRING) {
      const std::string latin1 = latin1_of(text_);
      XChangeProperty(d_, r.requestor, r.property, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
      property = r.property;
    }
    notify(r, property);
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

  Answers answers_;
  std::string text_;
  Display* d_;
  Window window_ = None;
  Atom clipboard_ = None, utf8_ = None, incr_ = None;
  int stop_[2] = {-1, -1};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// A read that gave up leaves its window behind it for the owner's late answer: the owner's
// requests about it fail, and X's default for a failed request ends the program.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

class WindowClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start (scripts/setup installs it)";
    setenv("DISPLAY", server_.name().c_str(), 1);
    XSetErrorHandler(ignore_x_errors);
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

  // A text field's Ctrl+V: what it pastes, how long the frame waited, and what it came to.
  struct Pasted {
    std::string text;
    Clock::duration took;
    std::optional<PasteAnswer::Kind> outcome;
  };
  Pasted paste() {
    const auto start = Clock::now();
    std::string text = ImGui::GetClipboardText();
    return {std::move(text), Clock::now() - start, clipboard_->take_paste_outcome()};
  }

  OwnXServer server_;
  GLFWwindow* window_ = nullptr;
  std::optional<Clipboard> clipboard_;
  ImGuiContext* context_ = nullptr;
};

TEST_F(WindowClipboard, APasteTakesTheOwnCopyOrAsksTheOwnerAndGivesUpAtTheDeadline) {
  const std::string long_text = [] {
    std::string t;
    for (int i = 0; t.size() < 300'000; ++i) t += "line " + std::to_string(i) + " of a long copy\n";
    return t;
  }();
  struct Case {
    const char* name;
    std::optional<OtherOwner::Answers> other;  // none: the program's own copy, or nobody
    bool own_copy;
    std::string want;
    PasteAnswer::Kind kind;
  };
  using A = OtherOwner::Answers;
  const Case cases[] = {
      {"the program's own copy, still held", {}, true, "27AAPFU0939F1ZV", PasteAnswer::Kind::Text},
      {"another owner that answers", A::AtOnce, false, "HSN 7214 ₹ 1,250.50", PasteAnswer::Kind::Text},
      {"one that answers late", A::Late, false, "9988", PasteAnswer::Kind::Text},
      {"an INCR answer", A::InPieces, false, long_text, PasteAnswer::Kind::Text},
      {"one that has STRING only", A::StringOnly, false, "Café Déjà", PasteAnswer::Kind::Text},
      {"one that never answers", A::Never, false, "", PasteAnswer::Kind::NoAnswer},
      {"nobody", {}, false, "", PasteAnswer::Kind::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OtherOwner> other;
    if (c.own_copy) {
      ImGui::SetClipboardText(c.want.c_str());  // a field's Ctrl+C
    } else if (c.other) {
      other = std::make_unique<OtherOwner>(server_.name(), *c.other, c.want.empty() ? "never pasted" : c.want);
      ASSERT_TRUE(other->up());
    }
    // A deaf owner is asked again with the same deadline.
    for (int attempt = 0; attempt < (c.kind == PasteAnswer::Kind::NoAnswer ? 2 : 1); ++attempt) {
      const Pasted p = paste();
      EXPECT_TRUE(p.text == c.want) << p.text.size() << " bytes, not " << c.want.size() << ": "
                                    << p.text.substr(0, 80);
      EXPECT_EQ(p.outcome, c.kind);
      if (c.kind == PasteAnswer::Kind::NoAnswer) {
        EXPECT_GE(p.took, kPasteDeadline);
        EXPECT_LT(p.took, kPasteDeadline + std::chrono::seconds(2));
      }
    }
    if (other) {
      EXPECT_GE(other->requests(), 1);
    }
    if (c.own_copy) {
      // Nobody else was asked: the window's own helper, which answers only from the frame loop's
      // events, would have kept the read waiting to its deadline.
      EXPECT_EQ(ImGui::GetClipboardText(), c.want);
    }
    // Nobody holds the clipboard once its owner has gone.
    other.reset();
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

}  // namespace
}  // namespace qv
