#pragma once
// The GUI runner: a GLFW window with an OpenGL context, Dear ImGui on top, and a frame loop
// that sleeps until input arrives or a widget's repaint deadline falls due, so an idle window
// uses no CPU. The only file that knows about GLFW and OpenGL.
#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/branding.h"
#include "platform/result.h"

namespace qv {

struct WindowOptions {
  std::string title;
  int inner_width = 0;
  int inner_height = 0;
  int min_width = 0;
  int min_height = 0;
  RgbaImage icon;  // empty: the window system's default icon
};

using AppCreator = std::function<std::unique_ptr<App>(CreationContext&)>;

// Opens the window, calls `create` once with the window in place, then draws App::update
// frame by frame until the window is closed. An error when no window or OpenGL context can be
// created (no display, no graphics driver): the window system's own description.
[[nodiscard]] Result<void> run_native(const std::string& app_name, const WindowOptions& options,
                                      const AppCreator& create);

}  // namespace qv
