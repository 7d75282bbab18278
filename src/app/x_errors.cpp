#include "app/x_errors.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

// The live catches, under one lock: the handler looks one up and marks it under the same lock a
// catch takes to go, so no handler call outlasts the catch it found.
struct XErrorRegistry {
  std::mutex mutex;
  std::vector<XErrorCatch*> catches;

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

int on_x_error(Display* display, XErrorEvent* error) {
  if (!XErrorRegistry::get().caught(display)) say_x_error(display, *error);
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

}  // namespace qv
