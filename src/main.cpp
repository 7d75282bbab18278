// Quorvanest: the process entry. Opens the one window and hands it to the application.
#include <cstdio>

#include "app/app.h"
#include "app/branding.h"
#include "app/end_signal.h"
#include "app/fatal.h"
#include "app/runner.h"

int main() {
  // First of all: a session's end from here on is a request to save and end, never a kill.
  qv::hold_end_signals();
  auto icon = qv::app_icon_image();
  if (!icon) qv::fatal_stop(icon.error());

  qv::WindowOptions options;
  options.title = "Quorvanest \u2014 GST Billing";
  options.inner_width = 1280;
  options.inner_height = 820;
  options.min_width = 1024;
  options.min_height = 640;
  options.icon = std::move(*icon);

  auto run = qv::run_native("Quorvanest", options, qv::create_app);
  if (!run) {
    std::fprintf(stderr, "Error: %s\n", run.error().c_str());
    return 1;
  }
  return 0;
}
