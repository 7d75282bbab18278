// The X error handler against a real X server (an Xvfb of the test's own): the program's window,
// made by GLFW with its OpenGL context as the runner makes it, and another program on a
// connection of its own that destroys windows under it. An error about the program's own window
// (its X window or its GL drawable) marks the window gone and says nothing; the same error about
// another program's window is said on standard error and marks nothing.
#include "app/x_errors.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/own_x_server.h"

// Last: X's headers define None and Bool, which GoogleTest's own headers name.
#include <X11/Xlib.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace qv {
namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class XErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start (scripts/setup installs it)";
    setenv("DISPLAY", server_.name().c_str(), 1);
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    other_ = XOpenDisplay(server_.name().c_str());
    ASSERT_TRUE(other_);
    stand_x_error_handler();
  }
  void TearDown() override {
    if (other_) XCloseDisplay(other_);
    glfwTerminate();
  }

  // The program's window as the runner makes it: hidden here, with an OpenGL 3 context current.
  static GLFWwindow* program_window() {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "own", nullptr, nullptr);
    if (window) glfwMakeContextCurrent(window);
    return window;
  }
  // A window of the other program's, already destroyed by it: what the program asks of it fails.
  Window destroyed_window_of_other() {
    const Window w = XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(other_, w);
    XSync(other_, False);
    return w;
  }

  OwnXServer server_;
  Display* other_ = nullptr;
};

// What the program asks of a window that is gone, and the error that comes of it.
enum class Ask {
  Map,       // BadWindow
  Geometry,  // BadDrawable
  Swap,      // the frame's buffer swap: whatever the GL library's requests on a gone drawable get
};

void ask(Display* display, GLFWwindow* own, Window target, Ask what) {
  switch (what) {
    case Ask::Map: XMapWindow(display, target); break;
    case Ask::Geometry: {
      Window root = 0;
      int x = 0, y = 0;
      unsigned width = 0, height = 0, border = 0, depth = 0;
      XGetGeometry(display, target, &root, &x, &y, &width, &height, &border, &depth);
      break;
    }
    case Ask::Swap: glfwSwapBuffers(own); break;
  }
  XSync(display, False);
}

TEST_F(XErrors, AnErrorAboutTheOwnWindowMarksItGoneAndOneAboutAnotherIsSaid) {
  struct Case {
    const char* name;
    bool own;  // the program's own window is destroyed and asked; else another program's
    Ask what;
    const char* said;  // the error named on standard error for another program's window
  };
  const Case cases[] = {
      {"BadWindow on the own window", true, Ask::Map, ""},
      {"BadDrawable on the own window", true, Ask::Geometry, ""},
      {"a buffer swap on the own window", true, Ask::Swap, ""},
      {"BadWindow on another program's window", false, Ask::Map, "BadWindow"},
      {"BadDrawable on another program's window", false, Ask::Geometry, "BadDrawable"},
  };
  Display* display = glfwGetX11Display();
  ASSERT_TRUE(display);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnWindow watch;
    GLFWwindow* own = program_window();
    ASSERT_TRUE(own);
    watch.watch(own);
    XSync(display, False);
    ASSERT_FALSE(watch.gone());
    Window target = 0;
    if (c.own) {
      target = glfwGetX11Window(own);
      XDestroyWindow(other_, target);  // as `xdotool windowclose` does
      XSync(other_, False);
    } else {
      target = destroyed_window_of_other();
    }
    testing::internal::CaptureStderr();
    ask(display, own, target, c.what);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(watch.gone(), c.own);
    if (c.own) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(count_of(said, "\n"), 1u) << said;
      EXPECT_EQ(count_of(said, std::string("X error, the window goes on: ") + c.said), 1u) << said;
    }
    // The window's own teardown, whose errors on a destroyed window are the watch's too.
    testing::internal::CaptureStderr();
    glfwDestroyWindow(own);
    XSync(display, False);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

}  // namespace
}  // namespace qv
