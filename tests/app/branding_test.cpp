// The built-in images: they decode to their sizes, bad bytes give the image message, and an
// image that cannot be uploaded stops the program with status 101.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/branding.h"
#include "app/embedded_images.h"

namespace qv {
namespace {

TEST(Branding, BuiltInImagesDecodeToTheirSizes) {
  struct Case {
    const char* name;
    Result<RgbaImage> image;
    int width, height;
  };
  Case cases[] = {{"icon", app_icon_image(), 512, 512},
                  {"light wordmark", wordmark_image(false), 330, 68},
                  {"dark wordmark", wordmark_image(true), 330, 68}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.image.has_value()) << c.image.error();
    EXPECT_EQ(c.image->width, c.width);
    EXPECT_EQ(c.image->height, c.height);
    EXPECT_EQ(c.image->pixels.size(), static_cast<std::size_t>(c.width) * c.height * 4);
  }
  // The icon's tile has rounded corners: its corner pixel is transparent, its middle opaque.
  const RgbaImage& icon = *cases[0].image;
  EXPECT_EQ(icon.pixels[3], 0);
  EXPECT_EQ(icon.pixels[(256 * 512 + 256) * 4 + 3], 255);
  // The two wordmarks differ (light text for the dark theme, dark text for the light one).
  EXPECT_NE(cases[1].image->pixels, cases[2].image->pixels);
  EXPECT_NE(embedded_wordmark_png(true).data(), embedded_wordmark_png(false).data());
}

TEST(Branding, BytesThatAreNoImageGiveTheImageMessage) {
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  const auto truncated = embedded_app_icon_png().first(64);
  for (std::span<const std::uint8_t> bytes :
       {std::span<const std::uint8_t>(garbage), truncated, std::span<const std::uint8_t>()}) {
    auto r = decode_builtin_image(bytes, kBadIconMessage);
    ASSERT_FALSE(r.has_value());
    const std::string prefix = "embedded Quorvanest app icon must be a valid PNG: ";
    EXPECT_EQ(r.error().substr(0, prefix.size()), prefix);
    EXPECT_GT(r.error().size(), prefix.size());
  }
  auto w = decode_builtin_image(std::span<const std::uint8_t>(garbage), kBadWordmarkMessage);
  ASSERT_FALSE(w.has_value());
  EXPECT_EQ(w.error().rfind("embedded Quorvanest wordmark must be a valid PNG: ", 0), 0u);
}

TEST(Branding, TexturesAreUploadedUnderTheirNames) {
  TextureStore store;
  const Texture icon = app_icon_texture(store);
  const Texture light = wordmark_texture(store, false);
  const Texture dark = wordmark_texture(store, true);
  EXPECT_EQ(icon.width, 512);
  EXPECT_EQ(light.width, 330);
  EXPECT_EQ(dark.height, 68);
  EXPECT_EQ(store.find("quorvanest_app_icon")->id, icon.id);
  EXPECT_EQ(store.find("quorvanest_wordmark_light")->id, light.id);
  EXPECT_EQ(store.find("quorvanest_wordmark_dark")->id, dark.id);
  EXPECT_NE(light.id, dark.id);
}

TEST(Branding, ATextureTheRendererRefusesStopsWithStatus101) {
  EXPECT_EXIT(
      {
        TextureStore store([](const unsigned char*, int, int) -> Result<Texture> { return fail("out of memory"); },
                           [](const Texture&) {});
        (void)wordmark_texture(store, true);
      },
      testing::ExitedWithCode(101), "^Could not upload the texture quorvanest_wordmark_dark: out of memory");
}

}  // namespace
}  // namespace qv
