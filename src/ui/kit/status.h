#pragma once
// The status lines every screen draws: an error line that stays until the screen empties it,
// and a success line that disappears 4 seconds after set_flash, also when no input arrives.
// Both stand in one strip at the foot of the page whose room is kept in every frame, so a
// message coming or going never moves a control and is never drawn over one.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/colors.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/opener_answers.h"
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
  // The openers this screen started whose answer may still replace the success line.
  OpenerAnswers opener_answers;

  // Shows `text` as the success line for 4 seconds from now, replacing a running one and
  // restarting its time. Leaves `error` alone.
  void set_flash(std::string text);
  // Shows `text` as the success line, as set_flash, for an opener that has started: should it
  // fail, `failure` of its text goes to the error line in this text's place.
  void flash_while_opening(std::string text, OpenerWatch watch, OpenerAnswers::FailureText failure);
  // Takes what the openers answered (show_status_lines does, and the shell for screens not
  // shown); a success line a failure took away loses its deadline, one it wrote gets 4 s.
  void take_opener_answers();
  // Empties both lines (opening a form). Openers still waited for keep their say.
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

// One line of the strip.
inline constexpr float kStatusLineHeight = 32.0f;
inline constexpr float kStatusLineGap = 4.0f;
// Between the page and its strip.
inline constexpr float kStatusStripGap = 8.0f;
// The height of a strip with room for `lines` lines.
[[nodiscard]] constexpr float status_strip_height(int lines) {
  return lines <= 0 ? 0.0f : static_cast<float>(lines) * kStatusLineHeight + static_cast<float>(lines - 1) * kStatusLineGap;
}

// One status line, exactly kStatusLineHeight high across the whole width: a rounded frame with
// the mark (strong) and the message on one line, each of its line breaks shown as one space. A
// message too wide for it ends in "…" where the width runs out and shows whole as the hover text.
void status_banner(Ui& ui, std::string_view mark, std::string_view message, Color32 accent, Color32 dark_fill);

// A status message shown whole, for a place with room to spare (the close prompt): the framed
// look of status_banner across `width`, the mark on the first line and the message wrapped
// beside it, each of its line breaks a new line; at least kStatusLineHeight high. Recorded as a
// banner with no hover text, since nothing of it is cut. status_note_height is its height.
void status_note(Ui& ui, std::string_view mark, std::string_view message, Color32 accent, Color32 dark_fill,
                 float width);
[[nodiscard]] float status_note_height(const Ui& ui, std::string_view mark, std::string_view message, float width);

// The strip at the cursor, always status_strip_height(lines) high whatever it shows: the error
// line above the success line, standing on the strip's foot. With room for one line only the
// error shows.
void status_strip(Ui& ui, std::string_view error, std::string_view success, int lines = 2);

// A page over its strip: the page draws in the room left above a two-line strip; the lines it
// posts (show_status_lines and its kin) show in the strip, which end_status_page draws at the
// foot of the area. The program's central panel and the test harness wrap every screen in it.
void begin_status_page(Ui& ui);
// Returns how many lines the strip shows (0, 1 or 2), standing on its foot.
int end_status_page(Ui& ui);
// The error line the innermost page's strip holds so far in this frame ("" when none or no page
// is open).
[[nodiscard]] std::string_view posted_error(const Ui& ui);

// These post the page's lines to its strip (drawn in place, two lines high, when no page is
// open). show_status_lines: the openers' answers taken, the error line (when `error` is not empty), then the deadline step
// (an expired success text is emptied; a running one asks for a repaint at its deadline), then
// the success line.
void show_status_lines(Ui& ui, StatusLines& s);
void show_status_lines(Ui& ui, const std::string& error, std::string& flash, std::optional<Instant>& flash_until);
// The error line alone (cash book, ledger, reports).
void show_error_line(Ui& ui, const std::string& error);
// The error line and a success line without deadline (settings, export).
void show_untimed_status_lines(Ui& ui, const std::string& error, const std::string& flash);

}  // namespace qv
