#pragma once
// The status lines every screen draws: an error line that stays until the screen empties it,
// and a success line that disappears 4 seconds after set_flash, also when no input arrives.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/colors.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/ui.h"

namespace qv {

inline constexpr std::chrono::seconds kFlashDuration{4};

inline constexpr Color32 kErrorAccent = rgb(245, 112, 105);
inline constexpr Color32 kErrorDarkFill = rgb(65, 29, 34);
inline constexpr Color32 kSuccessAccent = rgb(61, 190, 120);
inline constexpr Color32 kSuccessDarkFill = rgb(20, 59, 44);

// The status fields of a screen state. Screens with a status line derive from it, so each has
// `error`, `flash`, `flash_until` and the one set_flash.
struct StatusLines {
  std::string error;                  // empty = no error line
  std::string flash;                  // empty = no success line
  std::optional<Instant> flash_until; // none = no deadline (an untimed success line)

  // Shows `text` as the success line for 4 seconds from now, replacing a running one and
  // restarting its time. Leaves `error` alone.
  void set_flash(std::string text);
  // Empties both lines (opening a form).
  void clear_status() {
    error.clear();
    flash.clear();
    flash_until.reset();
  }
};

struct BannerColors {
  Color32 text, fill, stroke;
  friend bool operator==(const BannerColors&, const BannerColors&) = default;
};
// Dark: the accent on the given fill with the accent faded by 0.65 as stroke. Light: the accent
// faded by 0.65 on the accent at alpha 24, stroked in the text colour faded by 0.65 again.
[[nodiscard]] BannerColors banner_colors(bool dark, Color32 accent, Color32 dark_fill);

// One status line: a rounded frame across the whole width with the mark (strong) and the
// message on one line, then 4 points of space.
void status_banner(Ui& ui, std::string_view mark, std::string_view message, Color32 accent, Color32 dark_fill);

// The error line (when `error` is not empty), then the deadline step (an expired success text
// is emptied; a running one asks for a repaint at its deadline), then the success line.
void show_status_lines(Ui& ui, StatusLines& s);
void show_status_lines(Ui& ui, const std::string& error, std::string& flash, std::optional<Instant>& flash_until);
// The error line alone (cash book, ledger, reports).
void show_error_line(Ui& ui, const std::string& error);
// The error line and a success line without deadline (settings, export).
void show_untimed_status_lines(Ui& ui, const std::string& error, const std::string& flash);

}  // namespace qv
