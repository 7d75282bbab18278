#pragma once
// The program's fonts, built into the binary: DejaVu Sans (regular and bold) and DejaVu Sans
// Mono, one atlas font per text size and weight the screens draw, with Font Awesome 4.7 merged in for
// icons only at the sizes that draw them. Nothing is read from disk at run time.
#include <imgui.h>

#include <array>
#include <span>

namespace qv {

// The text sizes (points) the screens draw, each with its own atlas font, smallest first:
// regular text and strong text apart, as measured over every screen (no size is baked that no
// screen draws; a size asked for outside these gets the nearest).
inline constexpr std::array<float, 7> kTextSizes = {9.5f, 10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 14.0f};
inline constexpr std::array<float, 10> kStrongSizes = {10.0f, 11.0f, 14.0f, 15.0f, 16.0f,
                                                       17.0f, 18.0f, 20.0f, 21.0f, 25.0f};
inline constexpr float kBodySize = 14.0f;
inline constexpr float kSmallSize = 11.5f;
inline constexpr float kHeadingSize = 25.0f;
inline constexpr float kMonoSize = 13.0f;
// The sizes whose regular and bold fonts carry the icons: the sidebar's entries and the
// appearance switch draw them in body text. Every other font holds text glyphs only, which
// keeps the atlas (and start-up) small.
inline constexpr std::array<float, 1> kIconSizes = {kBodySize};

struct Fonts {
  std::array<ImFont*, kTextSizes.size()> regular{};
  std::array<ImFont*, kStrongSizes.size()> bold{};
  ImFont* mono = nullptr;

  // The atlas font closest to `size`; bold for strong text. Null before load_fonts.
  [[nodiscard]] ImFont* get(float size, bool strong = false) const;
  [[nodiscard]] ImFont* body() const { return get(kBodySize); }
};

// Adds every font to io.Fonts (the body font first, so it is the default) without building the
// atlas; the caller builds it (the renderer back end, or GetTexDataAsRGBA32 when headless).
[[nodiscard]] Fonts load_fonts(ImGuiIO& io);
// The same on an atlas of one's own (shared between several headless contexts).
[[nodiscard]] Fonts load_fonts(ImFontAtlas& atlas);

// The characters beyond ASCII that the texts use (₹ ↻ ✓ ⚠ ★ ☀ — … · • ≈ ≤ → − × “ ” and
// their neighbours), as an ImGui glyph range list ending in 0.
[[nodiscard]] const ImWchar* text_glyph_ranges();

// The embedded font files, for checks.
[[nodiscard]] std::span<const unsigned char> embedded_sans();
[[nodiscard]] std::span<const unsigned char> embedded_sans_bold();
[[nodiscard]] std::span<const unsigned char> embedded_mono();
[[nodiscard]] std::span<const unsigned char> embedded_icons();

}  // namespace qv
