#pragma once
// What every screen function receives each frame: the theme flag, the fonts, the clock, the
// repaint request and the outside services (clipboard, opener, file dialog, textures). The frame
// loop fills one in per frame; tests fill it with fakes. Screens never reach the platform
// services any other way, so a headless test sees everything a screen does.
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_dialog.h"
#include "platform/opener.h"
#include "platform/result.h"
#include "ui/kit/clipboard.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_state.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/textures.h"

namespace qv {

class Probe;

// How long a frame's list reads may walk a search, count ahead or find a passed page again,
// so a key typed into a long list leaves the frame short; the rest is the frame's drawing.
inline constexpr std::chrono::microseconds kListWorkPerFrame{4'000};

struct Ui {
  // True while the dark palette is applied; every kit widget picks its colours by it.
  bool dark = true;
  // The atlas fonts by size (load_fonts); null draws everything in the current font.
  const Fonts* fonts = nullptr;
  // The monotonic time at the start of this frame (mono_now()).
  Instant now{};

  // The system clipboard, for the whole session (a late answer checks it after frames have
  // come and gone); may be null.
  Clipboard* clipboard = nullptr;
  // Starts opening a file, a folder or a link with the system's default application; the
  // watch tells later what the opener answered (the frame loop is woken when it does).
  std::function<Result<OpenerWatch>(const std::string& target)> open;
  // The native file-open dialog; std::nullopt when the user cancelled.
  std::function<Result<std::optional<std::filesystem::path>>(const FileDialogRequest& request)> pick_file;
  // Textures by name (branding images, the logo); may be null.
  TextureStore* textures = nullptr;
  // Set by the headless test harness; every kit widget records itself into it.
  Probe* probe = nullptr;

  // The earliest repaint asked for during this frame, in seconds from now; the frame loop
  // waits at most this long for input (glfwWaitEventsTimeout) and then draws again.
  std::optional<double> repaint_after;

  // Until when, on the real monotonic clock (never `now`, which tests freeze), this frame's list
  // reads may walk; the frame loop sets it at the frame's start. Left unset, the first read
  // that asks sets it kListWorkPerFrame ahead, and every later read of the frame shares it.
  std::chrono::steady_clock::time_point list_work_until{};
  [[nodiscard]] std::chrono::steady_clock::time_point list_deadline() {
    if (list_work_until == std::chrono::steady_clock::time_point{})
      list_work_until = std::chrono::steady_clock::now() + kListWorkPerFrame;
    return list_work_until;
  }

  // The frame's time, or the monotonic clock itself when the frame loop left `now` unset.
  [[nodiscard]] Instant clock_now() const { return now == Instant{} ? mono_now() : now; }

  // Asks for another frame after `seconds` even when no input arrives. The earliest request
  // of a frame wins; 0 asks for the next frame at once.
  void request_repaint_after(double seconds) {
    if (seconds < 0) seconds = 0;
    if (!repaint_after || seconds < *repaint_after) repaint_after = seconds;
  }
  void request_repaint() { request_repaint_after(0); }

  // Convenience wrappers that cope with a service the frame loop did not provide.
  void copy_text(const std::string& text) const {
    if (clipboard) clipboard->copy(text);
  }
  // For a caller that ignores what the opener answers: whether it started.
  [[nodiscard]] Result<void> open_target(const std::string& target) const {
    QV_CHECK(open_watched(target));
    return {};
  }
  [[nodiscard]] Result<OpenerWatch> open_watched(const std::string& target) const {
    if (!open) return fail("No application is available to open " + target);
    return open(target);
  }
  [[nodiscard]] Result<std::optional<std::filesystem::path>> choose_file(const FileDialogRequest& request) const {
    if (!pick_file) return fail("The file dialog is not available.");
    return pick_file(request);
  }

  // The kit's per-frame layout bookkeeping (rows, boxes, scroll areas); screens leave it alone.
  KitState kit;

  // The font for a text size (points), bold for strong text; null without fonts.
  [[nodiscard]] ImFont* font(float size, bool strong = false) const { return fonts ? fonts->get(size, strong) : nullptr; }
};

}  // namespace qv
