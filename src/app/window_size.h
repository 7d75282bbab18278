#pragma once
// The window's first size on the monitor it opens on: the size it asks for where the monitor's
// work area (the screen less its panels) holds it with the window's frame, otherwise as much
// of the work area as there is, never below the smallest size the program supports.
namespace qv {

struct WindowExtent {
  int width = 0;
  int height = 0;
};

// `wanted` and `smallest` are inner sizes; `frame` is what the window manager adds around the
// inner area (title bar and borders, both sides together). A work area of 0 x 0 (unknown)
// keeps `wanted`.
[[nodiscard]] WindowExtent first_window_size(WindowExtent wanted, WindowExtent smallest, WindowExtent work_area,
                                             WindowExtent frame);

}  // namespace qv
