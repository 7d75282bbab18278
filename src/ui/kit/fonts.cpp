/*
 * Embeds four font files into the binary with assembler .incbin and exposes each as a byte span
 * between its start and end symbols. From those spans it builds the ImGui atlas fonts: one regular
 * font per kTextSizes entry, one bold font per kStrongSizes entry, and one mono font. Icon glyphs
 * are merged into the fonts whose size appears in kIconSizes, and into the body font always.
 * Fonts::get then returns the loaded font whose size is nearest to the one asked for.
 */
#include "ui/kit/fonts.h"

#include <cmath>
#include <cstddef>

// The font files are copied into the read-only data of this object at build time; the paths
// come from the build (see src/CMakeLists.txt), so a missing font fails the build, not the start.
#define QV_INCBIN(name, path)                                      \
  __asm__(".pushsection .rodata\n"                                 \
          ".balign 16\n"                                           \
          ".globl " #name "_start\n" #name "_start:\n"             \
          ".incbin \"" path "\"\n"                                 \
          ".globl " #name "_end\n" #name "_end:\n"                 \
          ".byte 0\n"                                              \
          ".popsection\n")

// Each use defines a name_start and name_end symbol around the file's bytes. The zero byte after
// name_end lies outside every span.
QV_INCBIN(qv_font_sans, QV_FONT_SANS);
QV_INCBIN(qv_font_sans_bold, QV_FONT_SANS_BOLD);
QV_INCBIN(qv_font_mono, QV_FONT_MONO);
QV_INCBIN(qv_font_icons, QV_FONT_ICONS);

extern "C" {
extern const unsigned char qv_font_sans_start[], qv_font_sans_end[];
extern const unsigned char qv_font_sans_bold_start[], qv_font_sans_bold_end[];
extern const unsigned char qv_font_mono_start[], qv_font_mono_end[];
extern const unsigned char qv_font_icons_start[], qv_font_icons_end[];
}

namespace qv {

namespace {

// The span's length is end minus start, so it holds exactly the file's bytes without the trailing
// zero.
std::span<const unsigned char> span_of(const unsigned char* b, const unsigned char* e) {
  return {b, static_cast<std::size_t>(e - b)};
}

// Font Awesome 4.7 lives in the private use area.
constexpr ImWchar kIconRanges[] = {0xF000, 0xF2E0, 0};

// Uses exact float equality, which matches because callers pass sizes taken from the same constant
// arrays.
bool draws_icons(float size) {
  for (const float s : kIconSizes)
    if (s == size) return true;
  return false;
}

ImFont* add_text_font(ImFontAtlas& atlas, std::span<const unsigned char> data, float size, const ImWchar* ranges,
                      bool icons_too) {
  ImFontConfig cfg;
  cfg.FontDataOwnedByAtlas = false;  // the bytes are the binary's own
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  // The atlas does not own the data, so it never frees the embedded bytes.
  ImFont* f = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                                         size, &cfg, ranges);
  if (!icons_too) return f;
  ImFontConfig icons;
  icons.FontDataOwnedByAtlas = false;
  // MergeMode merges into the font added just before, so the icon font must be added right after
  // its text font, with nothing in between.
  icons.MergeMode = true;
  icons.PixelSnapH = true;
  icons.OversampleH = 1;
  icons.OversampleV = 1;
  icons.GlyphMinAdvanceX = size;  // icons line up in lists
  auto fa = embedded_icons();
  // The icons are rasterised at 0.9 of the text size, but each advances at least the full size so
  // icons line up in lists.
  atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(fa.data()), static_cast<int>(fa.size()), size * 0.9f, &icons,
                             kIconRanges);
  return f;
}

}  // namespace

std::span<const unsigned char> embedded_sans() { return span_of(qv_font_sans_start, qv_font_sans_end); }
std::span<const unsigned char> embedded_sans_bold() { return span_of(qv_font_sans_bold_start, qv_font_sans_bold_end); }
std::span<const unsigned char> embedded_mono() { return span_of(qv_font_mono_start, qv_font_mono_end); }
std::span<const unsigned char> embedded_icons() { return span_of(qv_font_icons_start, qv_font_icons_end); }

const ImWchar* text_glyph_ranges() {
  // The ranges are zero-terminated first/last pairs. The array is static because ImGui keeps the
  // pointer until the atlas is built.
  static const ImWchar ranges[] = {
      0x0020, 0x00FF,  // Basic Latin, Latin-1 (× · ÷)
      0x2013, 0x2014,  // – —
      0x2018, 0x201E,  // ‘ ’ “ ”
      0x2022, 0x2022,  // •
      0x2026, 0x2026,  // …
      0x20AC, 0x20AC,  // €
      0x20B9, 0x20B9,  // ₹
      0x2190, 0x2193,  // ← ↑ → ↓
      0x21BB, 0x21BB,  // ↻
      0x21C4, 0x21C4,  // ⇄
      0x2212, 0x2212,  // −
      0x2248, 0x2248,  // ≈
      0x2260, 0x2260,  // ≠
      0x2264, 0x2265,  // ≤ ≥
      0x25B2, 0x25B2,  // ▲
      0x25BC, 0x25BC,  // ▼
      0x25CF, 0x25CF,  // ●
      0x2600, 0x2600,  // ☀
      0x2605, 0x2606,  // ★ ☆
      0x2699, 0x2699,  // ⚙
      0x26A0, 0x26A0,  // ⚠
      0x2713, 0x2717,  // ✓ ✔ ✕ ✖ ✗
      0,
  };
  return ranges;
}

namespace {

// The index of the size in `sizes` closest to `size`.
template <std::size_t N>
std::size_t nearest(const std::array<float, N>& sizes, float size) {
  std::size_t best = 0;
  // The comparison is strict, so ties keep the earlier index. Example: sizes {13, 16, 20} and size
  // 18 give distances 2 and 2, so 16 (index 1) is kept.
  for (std::size_t i = 1; i < N; ++i)
    if (std::fabs(sizes[i] - size) < std::fabs(sizes[best] - size)) best = i;
  return best;
}

}  // namespace

ImFont* Fonts::get(float size, bool strong) const {
  // Any size is accepted and snapped to the nearest loaded font, so no null is returned once
  // load_fonts has filled every slot.
  return strong ? bold[nearest(kStrongSizes, size)] : regular[nearest(kTextSizes, size)];
}

Fonts load_fonts(ImFontAtlas& atlas) {
  Fonts fonts;
  // The body font goes first: ImGui takes the first font of the atlas as its default.
  const std::size_t body = nearest(kTextSizes, kBodySize);
  // The body font always carries the merged icons, whatever kIconSizes says.
  fonts.regular[body] = add_text_font(atlas, embedded_sans(), kTextSizes[body], text_glyph_ranges(), true);
  for (std::size_t i = 0; i < kTextSizes.size(); ++i) {
    // Skips the body index so that size is not added to the atlas twice.
    if (i != body)
      fonts.regular[i] =
          add_text_font(atlas, embedded_sans(), kTextSizes[i], text_glyph_ranges(), draws_icons(kTextSizes[i]));
  }
  for (std::size_t i = 0; i < kStrongSizes.size(); ++i)
    fonts.bold[i] =
        add_text_font(atlas, embedded_sans_bold(), kStrongSizes[i], text_glyph_ranges(), draws_icons(kStrongSizes[i]));
  fonts.mono = add_text_font(atlas, embedded_mono(), kMonoSize, text_glyph_ranges(), false);
  // Sets the atlas texture width to 4096 pixels in place of ImGui's own choice.
  atlas.TexDesiredWidth = 4096;
  return fonts;
}

// Overload that loads into the atlas of the given ImGuiIO.
Fonts load_fonts(ImGuiIO& io) { return load_fonts(*io.Fonts); }

}  // namespace qv
