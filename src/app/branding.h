#pragma once
// The built-in images: the application icon (window icon and sidebar) and one wordmark per
// theme, decoded from the PNGs built into the program and uploaded as named textures.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "ui/kit/textures.h"

namespace qv {

// 8-bit RGBA pixels with straight alpha, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

inline constexpr std::string_view kAppIconTexture = "quorvanest_app_icon";
inline constexpr std::string_view kWordmarkLightTexture = "quorvanest_wordmark_light";
inline constexpr std::string_view kWordmarkDarkTexture = "quorvanest_wordmark_dark";

inline constexpr std::string_view kBadIconMessage = "embedded Quorvanest app icon must be a valid PNG";
inline constexpr std::string_view kBadWordmarkMessage = "embedded Quorvanest wordmark must be a valid PNG";

// Decodes image bytes (the format is recognised from the data) to RGBA. The error is
// `message`, ": " and the decoder's reason.
[[nodiscard]] Result<RgbaImage> decode_builtin_image(std::span<const std::uint8_t> bytes,
                                                     std::string_view message);

// The built-in icon, for the window icon and its texture.
[[nodiscard]] Result<RgbaImage> app_icon_image();
// The built-in wordmark of the dark (true) or the light theme.
[[nodiscard]] Result<RgbaImage> wordmark_image(bool dark);

// Decode and upload under the texture's name. A built-in image that does not decode stops the
// program (exit status 101) with the image message; so does a texture the renderer refuses.
[[nodiscard]] Texture app_icon_texture(TextureStore& textures);
[[nodiscard]] Texture wordmark_texture(TextureStore& textures, bool dark);

}  // namespace qv
