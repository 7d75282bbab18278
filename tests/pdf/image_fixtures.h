#pragma once
// Small image files made in memory for the logo tests: PNG, JPEG and BMP through
// stb_image_write, WebP through libwebp's encoder.
#include <stb/stb_image_write.h>
#include <webp/encode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

inline void append_bytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

// Pixels of `channels` bytes each (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA), row by row.
inline std::string png_bytes(int width, int height, int channels,
                             const std::vector<std::uint8_t>& pixels) {
  std::string out;
  stbi_write_png_to_func(append_bytes, &out, width, height, channels, pixels.data(),
                         width * channels);
  return out;
}

inline std::string jpeg_bytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::string out;
  stbi_write_jpg_to_func(append_bytes, &out, width, height, 3, rgb.data(), 95);
  return out;
}

inline std::string bmp_bytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::string out;
  stbi_write_bmp_to_func(append_bytes, &out, width, height, 3, rgb.data());
  return out;
}

inline std::string webp_lossless_rgba(int width, int height,
                                      const std::vector<std::uint8_t>& rgba) {
  std::uint8_t* data = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &data);
  std::string out(reinterpret_cast<const char*>(data), size);
  WebPFree(data);
  return out;
}

inline std::string webp_lossy_rgb(int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::uint8_t* data = nullptr;
  const std::size_t size = WebPEncodeRGB(rgb.data(), width, height, width * 3, 90, &data);
  std::string out(reinterpret_cast<const char*>(data), size);
  WebPFree(data);
  return out;
}

// A logo of w × h RGBA pixels: a red square on the left half, the rest fully transparent.
inline std::vector<std::uint8_t> half_transparent_rgba(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
      px[i] = 220;
      px[i + 1] = 30;
      px[i + 2] = 40;
      px[i + 3] = 255;
    }
  }
  return px;
}

inline std::vector<std::uint8_t> solid_rgb(int width, int height, std::uint8_t r,
                                           std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px;
  px.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int i = 0; i < width * height; ++i) {
    px.push_back(r);
    px.push_back(g);
    px.push_back(b);
  }
  return px;
}

}  // namespace qv::test
