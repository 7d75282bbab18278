// The atlas carries the icon font only where icons are drawn.
#include "ui/kit/fonts.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Fonts, IconsOnlyInTheSizesThatDrawThem) {
  ImFontAtlas atlas;
  const Fonts fonts = load_fonts(atlas);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  constexpr ImWchar kHome = 0xF015, kRupee = 0x20B9;
  for (std::size_t i = 0; i < kTextSizes.size(); ++i) {
    const bool icons = kTextSizes[i] == kBodySize;
    for (const ImFont* f : {fonts.regular[i], fonts.bold[i]}) {
      SCOPED_TRACE(kTextSizes[i]);
      EXPECT_NE(f->FindGlyphNoFallback(kRupee), nullptr);
      EXPECT_EQ(f->FindGlyphNoFallback(kHome) != nullptr, icons);
    }
  }
  EXPECT_EQ(fonts.mono->FindGlyphNoFallback(kHome), nullptr);
}

}  // namespace
}  // namespace qv
