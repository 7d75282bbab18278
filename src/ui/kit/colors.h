#pragma once
// Colours as the widgets name them: 8-bit RGBA with premultiplied alpha, and the fading the
// status lines use. ImGui draws with unmultiplied colours, so to_imgui converts on the way out.
#include <imgui.h>

#include <algorithm>
#include <cstdint>

namespace qv {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;  // premultiplied
  friend bool operator==(const Color32&, const Color32&) = default;
};

[[nodiscard]] constexpr Color32 rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}
[[nodiscard]] constexpr Color32 premul(int r, int g, int b, int a) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}
inline constexpr Color32 kWhite = rgb(255, 255, 255);
inline constexpr Color32 kTransparent = premul(0, 0, 0, 0);

// Multiplies all four premultiplied channels by `factor` (single precision, + 0.5, truncated,
// clamped to 0..255): an opaque colour faded by 0.65 gets alpha 166.
[[nodiscard]] inline Color32 fade(Color32 c, float factor) {
  auto ch = [factor](std::uint8_t v) {
    float x = static_cast<float>(v) * factor + 0.5f;
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(x), 0, 255));
  };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// The unmultiplied colour `c` (its alpha ignored) at alpha `a`, premultiplied:
// each channel * a / 255 + 0.5, truncated.
[[nodiscard]] inline Color32 with_alpha(Color32 c, std::uint8_t a) {
  auto ch = [a](std::uint8_t v) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(v) * static_cast<float>(a) / 255.0f + 0.5f));
  };
  return {ch(c.r), ch(c.g), ch(c.b), a};
}

[[nodiscard]] inline ImVec4 to_vec4(Color32 c) {
  if (c.a == 0) return {0, 0, 0, 0};
  float a = static_cast<float>(c.a) / 255.0f;
  auto un = [a](std::uint8_t v) { return std::min(1.0f, static_cast<float>(v) / 255.0f / a); };
  return {un(c.r), un(c.g), un(c.b), a};
}
// As ImGui draws it, with the current style alpha (disabled widgets fade) applied.
[[nodiscard]] inline ImU32 to_imgui(Color32 c) { return ImGui::GetColorU32(to_vec4(c)); }

[[nodiscard]] inline Color32 from_vec4(const ImVec4& v) {
  auto q = [](float x) { return static_cast<int>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); };
  int a = q(v.w);
  auto pm = [a, &q](float x) { return static_cast<int>(static_cast<float>(q(x)) * static_cast<float>(a) / 255.0f + 0.5f); };
  return premul(pm(v.x), pm(v.y), pm(v.z), a);
}

// The theme values the kit draws with (the palette of the dark and the light theme).
struct Palette {
  Color32 text;         // the text of non-interactive widgets
  Color32 weak_text;    // explanatory notes, breadcrumbs
  Color32 strong_text;  // the text of pressed widgets: white
  Color32 ink;          // strong text that names no colour of its own, light theme
  Color32 faint_bg;     // stripes of grids, neutral pills
  Color32 separator;    // the non-interactive outline
  Color32 link;
  Color32 accent;
};

[[nodiscard]] inline const Palette& palette(bool dark) {
  static constexpr Palette kDark{rgb(231, 237, 247), rgb(148, 163, 184), kWhite,           rgb(231, 237, 247),
                                 rgb(20, 31, 51),    rgb(48, 63, 86),    rgb(112, 176, 255), rgb(69, 126, 255)};
  static constexpr Palette kLight{rgb(24, 37, 56),    rgb(88, 105, 128), kWhite,           rgb(24, 37, 56),
                                  rgb(236, 241, 248), rgb(205, 216, 230), rgb(36, 95, 202), rgb(69, 126, 255)};
  return dark ? kDark : kLight;
}

inline constexpr Color32 kAccent = rgb(69, 126, 255);
inline constexpr Color32 kInk = rgb(24, 37, 56);

}  // namespace qv
