/*
 * Decodes the PNGs built into the program to RGBA and uploads them as named textures.
 * decode_builtin_image does the stb_image work and prefixes each failure with the caller's
 * message; upload_or_stop turns a failed decode or upload into fatal_stop.
 */
#include "app/branding.h"

#include <stb_image.h>

#include <limits>

#include "app/embedded_images.h"
#include "app/fatal.h"

namespace qv {

Result<RgbaImage> decode_builtin_image(std::span<const std::uint8_t> bytes, std::string_view message) {
  const auto error = [&](std::string_view reason) {
    return fail(std::string(message) + ": " + std::string(reason));
  };
  if (bytes.empty()) return error("no image data");
  // stb_image takes the length as an int, so a longer span is refused rather than cut short by the
  // cast.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return error("image too large");
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes every result RGBA whatever the file holds, so the copy is w*h*4
  // bytes: 64x32 gives 8192.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    return error(reason ? reason : "unknown decoder error");
  }
  RgbaImage img;
  img.width = w;
  img.height = h;
  // Copied before the free, so the image owns its pixels.
  img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return img;
}

Result<RgbaImage> app_icon_image() { return decode_builtin_image(embedded_app_icon_png(), kBadIconMessage); }

Result<RgbaImage> wordmark_image(bool dark) {
  return decode_builtin_image(embedded_wordmark_png(dark), kBadWordmarkMessage);
}

namespace {

Texture upload_or_stop(TextureStore& textures, std::string_view name, const Result<RgbaImage>& image) {
  if (!image) fatal_stop(image.error());
  auto texture = textures.upload(std::string(name), image->pixels.data(), image->width, image->height);
  if (!texture) fatal_stop("Could not upload the texture " + std::string(name) + ": " + texture.error());
  return *texture;
}

}  // namespace

Texture app_icon_texture(TextureStore& textures) {
  return upload_or_stop(textures, kAppIconTexture, app_icon_image());
}

Texture wordmark_texture(TextureStore& textures, bool dark) {
  return upload_or_stop(textures, dark ? kWordmarkDarkTexture : kWordmarkLightTexture, wordmark_image(dark));
}

}  // namespace qv
