#include "pdf_invoice/logo_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_fixtures.h"
#include "support/temp_env.h"

namespace qv {
namespace {

using namespace std::string_literals;
using test::TempEnv;

constexpr const char* kUnreadable =
    "The logo is not an image this program can read (PNG, JPEG, BMP or WebP).";

TEST(LogoDecode, TransparencyIsKeptAsAnAlphaPlane) {
  const auto rgba = test::half_transparent_rgba(8, 4);
  struct Case {
    const char* format;
    std::string bytes;
  };
  const Case cases[] = {{"png", test::png_bytes(8, 4, 4, rgba)},
                        {"webp", test::webp_lossless_rgba(8, 4, rgba)}};
  for (const Case& c : cases) {
    auto image = decode_logo(c.bytes);
    ASSERT_TRUE(image) << c.format << ": " << image.error();
    EXPECT_EQ(image->width, 8u) << c.format;
    EXPECT_EQ(image->height, 4u) << c.format;
    ASSERT_EQ(image->rgb.size(), 8u * 4 * 3) << c.format;
    ASSERT_EQ(image->alpha.size(), 8u * 4) << c.format;
    // Row 1, pixel 0 is the red square; pixel 7 is transparent.
    EXPECT_EQ(image->rgb[(8 + 0) * 3], 220) << c.format;
    EXPECT_EQ(image->rgb[(8 + 0) * 3 + 1], 30) << c.format;
    EXPECT_EQ(image->alpha[8 + 0], 255) << c.format;
    EXPECT_EQ(image->alpha[8 + 7], 0) << c.format;
  }
}

TEST(LogoDecode, OpaquePicturesCarryNoAlpha) {
  const auto rgb = test::solid_rgb(6, 5, 10, 120, 200);
  std::vector<std::uint8_t> opaque_rgba;
  for (std::size_t i = 0; i < 30; ++i) {
    opaque_rgba.insert(opaque_rgba.end(), {10, 120, 200, 255});
  }
  struct Case {
    const char* format;
    std::string bytes;
  };
  const Case cases[] = {
      {"png rgb", test::png_bytes(6, 5, 3, rgb)},
      {"png grey", test::png_bytes(6, 5, 1, std::vector<std::uint8_t>(30, 90))},
      {"png rgba all opaque", test::png_bytes(6, 5, 4, opaque_rgba)},
      {"jpeg", test::jpeg_bytes(6, 5, rgb)},
      {"bmp", test::bmp_bytes(6, 5, rgb)},
      {"webp lossy", test::webp_lossy_rgb(6, 5, rgb)},
  };
  for (const Case& c : cases) {
    auto image = decode_logo(c.bytes);
    ASSERT_TRUE(image) << c.format << ": " << image.error();
    EXPECT_EQ(image->width, 6u) << c.format;
    EXPECT_EQ(image->height, 5u) << c.format;
    EXPECT_EQ(image->rgb.size(), 6u * 5 * 3) << c.format;
    EXPECT_TRUE(image->alpha.empty()) << c.format;
  }
  // A grey picture comes out as RGB with three equal components.
  auto grey = decode_logo(test::png_bytes(6, 5, 1, std::vector<std::uint8_t>(30, 90)));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->rgb[0], 90);
  EXPECT_EQ(grey->rgb[1], 90);
  EXPECT_EQ(grey->rgb[2], 90);
}

TEST(LogoDecode, PicturesAboveTheLimitAreRefusedBeforeDecoding) {
  struct Case {
    const char* format;
    int width;
    int height;
    bool accepted;
  };
  const Case cases[] = {{"png", 4096, 1, true},  {"png", 4097, 1, false},
                        {"png", 1, 4097, false}, {"webp", 4096, 1, true},
                        {"webp", 4097, 2, false}};
  for (const Case& c : cases) {
    const auto rgba = test::half_transparent_rgba(c.width, c.height);
    const std::string bytes = std::string(c.format) == "png"
                                  ? test::png_bytes(c.width, c.height, 4, rgba)
                                  : test::webp_lossless_rgba(c.width, c.height, rgba);
    ASSERT_FALSE(bytes.empty());
    auto image = decode_logo(bytes);
    EXPECT_EQ(image.has_value(), c.accepted) << c.format << " " << c.width << "x" << c.height;
    if (!c.accepted && !image) {
      EXPECT_EQ(image.error(), "The logo is " + std::to_string(c.width) + " x " +
                                   std::to_string(c.height) +
                                   " pixels; a logo can be at most 4096 x 4096 pixels.");
    }
  }

  // PNG headers that claim huge sizes: refused from the header alone, before anything tries
  // to allocate the pixels (the data behind the header is not even there).
  struct Claim {
    unsigned side;
    const char* error;
  };
  const Claim claims[] = {
      {10000, "The logo is 10000 x 10000 pixels; a logo can be at most 4096 x 4096 pixels."},
      {60000, "The logo is 60000 x 60000 pixels; a logo can be at most 4096 x 4096 pixels."},
  };
  for (const Claim& claim : claims) {
    std::string huge = test::png_bytes(1, 1, 3, {0, 0, 0});
    ASSERT_GT(huge.size(), 24u);
    for (std::size_t offset : {16u, 20u}) {  // IHDR width and height, big-endian
      huge[offset] = 0;
      huge[offset + 1] = 0;
      huge[offset + 2] = static_cast<char>(claim.side >> 8);
      huge[offset + 3] = static_cast<char>(claim.side & 0xFF);
    }
    auto refused = decode_logo(huge);
    ASSERT_FALSE(refused) << claim.side;
    EXPECT_EQ(refused.error(), claim.error);
  }
}

TEST(LogoDecode, BytesThatAreNoImageAreRefused) {
  const std::string png = test::png_bytes(4, 4, 3, test::solid_rgb(4, 4, 1, 2, 3));
  const std::string webp = test::webp_lossy_rgb(4, 4, test::solid_rgb(4, 4, 1, 2, 3));
  const std::string cases[] = {
      "",
      "plain text, not a picture",
      png.substr(0, 30),                         // cut inside the file
      "RIFF\x10\0\0\0WEBPVP8 garbage"s,          // a WebP header over nothing
      webp.substr(0, webp.size() / 2),
  };
  for (const std::string& bytes : cases) {
    auto image = decode_logo(bytes);
    ASSERT_FALSE(image) << bytes.size();
    EXPECT_EQ(image.error(), kUnreadable) << bytes.size();
  }
}

TEST(LogoFile, ReadsTheFileOrSaysWhyNot) {
  TempEnv env;
  const auto path = env.root() / "logo.png";
  test::write_file(path, test::png_bytes(8, 4, 4, test::half_transparent_rgba(8, 4)));
  auto image = read_logo_file(path);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 8u);
  EXPECT_FALSE(image->alpha.empty());

  auto missing = read_logo_file(env.root() / "gone.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Could not read the logo file \"gone.png\".");
  auto folder = read_logo_file(env.root());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().rfind("Could not read the logo file", 0), 0u);

  const auto text = env.root() / "notes.txt";
  test::write_file(text, "not a picture");
  auto wrong = read_logo_file(text);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), kUnreadable);
}

}  // namespace
}  // namespace qv
