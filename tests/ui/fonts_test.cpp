// The atlas carries the icon font only where icons are drawn.
#include "ui/kit/fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(Fonts, IconsOnlyInTheSizesThatDrawThem) {
  ImFontAtlas atlas;
  const Fonts fonts = load_fonts(atlas);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  constexpr ImWchar kHome = 0xF015, kRupee = 0x20B9;
  auto check = [&](const ImFont* f, float size) {
    SCOPED_TRACE(size);
    EXPECT_NE(f->FindGlyphNoFallback(kRupee), nullptr);
    EXPECT_EQ(f->FindGlyphNoFallback(kHome) != nullptr, size == kBodySize);
  };
  for (std::size_t i = 0; i < kTextSizes.size(); ++i) check(fonts.regular[i], kTextSizes[i]);
  for (std::size_t i = 0; i < kStrongSizes.size(); ++i) check(fonts.bold[i], kStrongSizes[i]);
  EXPECT_EQ(fonts.mono->FindGlyphNoFallback(kHome), nullptr);
}

// Every size and weight the screens draw has its own font of exactly that size, holding every
// character the texts use; a size between them gets the nearest.
TEST(Fonts, EachDrawnSizeAndWeightHasItsOwnFont) {
  ImFontAtlas atlas;
  const Fonts fonts = load_fonts(atlas);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  struct Case {
    float size;
    bool strong;
  };
  // The named sizes and the others the screens draw.
  for (const Case c : {Case{kBodySize, false}, Case{kBodySize, true}, Case{kSmallSize, false},
                       Case{kHeadingSize, true}, Case{9.5f, false}, Case{10.5f, false}, Case{12.0f, false},
                       Case{10.0f, true}, Case{11.0f, true}, Case{16.0f, true}, Case{17.0f, true}, Case{21.0f, true}}) {
    SCOPED_TRACE(std::to_string(c.size) + (c.strong ? " strong" : ""));
    const ImFont* f = fonts.get(c.size, c.strong);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FontSize, c.size);
    for (const ImWchar* r = text_glyph_ranges(); r[0] != 0; r += 2)
      for (ImWchar ch : {r[0], r[1]}) EXPECT_NE(f->FindGlyphNoFallback(ch), nullptr) << "U+" << std::hex << ch;
  }
  EXPECT_EQ(fonts.get(13.0f)->FontSize, 12.0f) << "between sizes: the nearest";
  EXPECT_EQ(fonts.get(24.0f, true)->FontSize, 25.0f);
}

}  // namespace
}  // namespace qv
