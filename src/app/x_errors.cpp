#include "app/x_errors.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace qv {
namespace {

// GLX's protocol errors, offsets from the extension's first error (GL/glxproto.h, whose request
// structures want the server's own headers).
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadCurrentWindow = 5;
constexpr int kGlxBadCurrentDrawable = 11;
constexpr int kGlxBadWindow = 12;

}  // namespace

// The live catches, under one lock: the handler looks one up and marks it under the same lock a
// catch takes to go, so no handler call outlasts the catch it found.
struct XErrorRegistry {
  std::mutex mutex;
  std::vector<XErrorCatch*> catches;
  std::vector<OwnWindow*> windows;

  static XErrorRegistry& get() {
    static XErrorRegistry registry;
    return registry;
  }
  // Whether a live catch holds `display`; it then notes the error.
  bool caught(Display* display) {
    const std::lock_guard lock(mutex);
    const auto c = std::find_if(catches.begin(), catches.end(), [display](const XErrorCatch* c) {
      return c->display_ == display;
    });
    if (c == catches.end()) return false;
    (*c)->caught_.store(true);
    return true;
  }
  // Whether the error says a watched window of `display` is gone; its watch then notes it.
  bool window_gone(Display* display, const XErrorEvent& error) {
    const std::lock_guard lock(mutex);
    for (OwnWindow* w : windows) {
      if (w->display_ != display || error.resourceid == 0) continue;
      if (error.resourceid != w->ids_[0] && error.resourceid != w->ids_[1]) continue;
      if (!says_gone(error.error_code, w->glx_first_error_)) continue;
      w->gone_.store(true);
      return true;
    }
    return false;
  }
  // The core errors of a window or drawable id that names nothing, and GLX's of a drawable that
  // names nothing, or of one made current that went (a swap, a make-current).
  static bool says_gone(int code, int glx_first_error) {
    if (code == BadWindow || code == BadDrawable) return true;
    if (glx_first_error < 0) return false;
    const int glx = code - glx_first_error;
    return glx == kGlxBadDrawable || glx == kGlxBadWindow || glx == kGlxBadCurrentWindow ||
           glx == kGlxBadCurrentDrawable;
  }
};

namespace {

// One line for the error, made from Xlib's own tables: the texts are local, no request is made.
void say_x_error(Display* display, const XErrorEvent& error) {
  char what[256] = "";
  XGetErrorText(display, error.error_code, what, sizeof what);
  char request[256] = "";
  // Xlib's table names the core requests by their major code; an extension's are numbers here.
  if (error.request_code < 128) {
    const std::string major = std::to_string(error.request_code);
    XGetErrorDatabaseText(display, "XRequest", major.c_str(), "", request, sizeof request);
  }
  if (request[0] == '\0') std::snprintf(request, sizeof request, "request %d.%d", error.request_code, error.minor_code);
  char line[640];
  std::snprintf(line, sizeof line, "X error, the window goes on: %s in %s (resource 0x%lx)\n", what, request,
                error.resourceid);
  std::fputs(line, stderr);
}

// The own window's errors are the loop's to act on, and say nothing: it says once why it ends.
int on_x_error(Display* display, XErrorEvent* error) {
  XErrorRegistry& registry = XErrorRegistry::get();
  if (!registry.window_gone(display, *error) && !registry.caught(display)) say_x_error(display, *error);
  return 0;
}

}  // namespace

bool stand_x_error_handler() { return XSetErrorHandler(on_x_error) == on_x_error; }

XErrorCatch::XErrorCatch(Display* display) : display_(display) {
  XErrorRegistry& registry = XErrorRegistry::get();
  const std::lock_guard lock(registry.mutex);
  registry.catches.push_back(this);
}

XErrorCatch::~XErrorCatch() {
  XErrorRegistry& registry = XErrorRegistry::get();
  const std::lock_guard lock(registry.mutex);
  std::erase(registry.catches, this);
}

OwnWindow::OwnWindow() = default;

OwnWindow::~OwnWindow() {
  XErrorRegistry& registry = XErrorRegistry::get();
  const std::lock_guard lock(registry.mutex);
  std::erase(registry.windows, this);
}

void OwnWindow::watch(GLFWwindow* window) {
  Display* display = glfwGetX11Display();
  if (!display || !window) return;
  int major = 0, first_event = 0, first_error = -1;
  if (!XQueryExtension(display, "GLX", &major, &first_event, &first_error)) first_error = -1;
  const unsigned long x_window = glfwGetX11Window(window);
  // A window without a context has no drawable of its own.
  const unsigned long drawable =
      glfwGetWindowAttrib(window, GLFW_CLIENT_API) == GLFW_NO_API ? 0 : glfwGetGLXWindow(window);
  XErrorRegistry& registry = XErrorRegistry::get();
  const std::lock_guard lock(registry.mutex);
  display_ = display;
  ids_[0] = x_window;
  ids_[1] = drawable != x_window ? drawable : 0;
  glx_first_error_ = first_error;
  gone_.store(false);
  if (std::find(registry.windows.begin(), registry.windows.end(), this) == registry.windows.end()) {
    registry.windows.push_back(this);
  }
}

}  // namespace qv
