/*
 * Turns a logo file into a PdfImage with separate RGB and optional alpha planes. read_logo_file
 * checks that the path is a regular file and that its size is within kMaxLogoFileBytes before
 * reading it whole. decode_logo then sends WebP data, recognised by its container tags, to libwebp
 * and everything else to stb_image. Both decoders check the pixel size against kMaxLogoSide before
 * decoding any pixels, decode to four channels, and hand the result to from_rgba. Failures come
 * back as Result errors carrying a message for the user.
 */
#include "pdf_invoice/logo_image.h"

#include <stb/stb_image.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace qv {
namespace {

// Every decoding failure returns this one message, whatever its cause.
constexpr const char* kUnreadable =
    "The logo is not an image this program can read (PNG, JPEG, BMP or WebP).";

std::string limit_text() {
  return std::to_string(kMaxLogoSide) + " x " + std::to_string(kMaxLogoSide) + " pixels.";
}

// Needs 12 bytes, with "RIFF" at offset 0 and "WEBP" at offset 8. Bytes 4 to 7 are not examined.
bool is_webp(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

// Width and height from a PNG's IHDR chunk, which every PNG starts with.
std::optional<std::pair<long long, long long>> png_header_size(std::string_view bytes) {
  // Needs 24 bytes: the 8-byte signature, a 4-byte length, and the IHDR tag at 12. Width and
  // height follow at 16 and 20.
  if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1A\n" ||
      bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  const auto big_endian = [&](std::size_t at) {
    // Reads four bytes big-endian into a long long, which holds any 32-bit value. For example, the
    // bytes 00 00 10 00 give 4096.
    long long v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return std::pair{big_endian(16), big_endian(20)};
}

// Checked before any pixel is decoded.
Result<void> check_size(long long width, long long height) {
  // Zero and negative sizes are rejected first. A 5000 × 300 logo is then reported with its own
  // size and the limit.
  if (width <= 0 || height <= 0) return fail("The logo image has no pixels.");
  if (width > kMaxLogoSide || height > kMaxLogoSide) {
    return fail("The logo is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; a logo can be at most " + limit_text());
  }
  return {};
}

// Splits RGBA pixels into the RGB plane and an alpha plane, which is dropped when every
// pixel is fully opaque so that an opaque logo gets no soft mask.
PdfImage from_rgba(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
  PdfImage image;
  image.width = width;
  image.height = height;
  // The count is computed in size_t so that width × height cannot overflow 32 bits. Both sides are
  // already bounded by check_size.
  const std::size_t pixels = std::size_t{width} * height;
  image.rgb.resize(pixels * 3);
  image.alpha.resize(pixels);
  bool opaque = true;
  for (std::size_t i = 0; i < pixels; ++i) {
    image.rgb[i * 3] = rgba[i * 4];
    image.rgb[i * 3 + 1] = rgba[i * 4 + 1];
    image.rgb[i * 3 + 2] = rgba[i * 4 + 2];
    image.alpha[i] = rgba[i * 4 + 3];
    // opaque turns false at the first pixel whose alpha is below 0xFF, and stays false.
    opaque = opaque && rgba[i * 4 + 3] == 0xFF;
  }
  if (opaque) {
    image.alpha.clear();
    image.alpha.shrink_to_fit();
  }
  return image;
}

Result<PdfImage> decode_webp(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPBitstreamFeatures features;
  // WebPGetFeatures reads only the header, so the size check runs before the buffer is allocated.
  if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK) return fail(kUnreadable);
  QV_CHECK(check_size(features.width, features.height));
  const auto width = static_cast<std::uint32_t>(features.width);
  const auto height = static_cast<std::uint32_t>(features.height);
  // Four bytes per pixel. The stride passed below is width × 4, which matches this buffer's row
  // length.
  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  if (WebPDecodeRGBAInto(data, bytes.size(), rgba.data(), rgba.size(),
                         static_cast<int>(width * 4)) == nullptr) {
    return fail(kUnreadable);
  }
  return from_rgba(rgba.data(), width, height);
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

Result<PdfImage> decode_stb(std::string_view bytes) {
  // stb_image takes an int length, so larger inputs are refused before the cast.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return fail(kUnreadable);
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // When stb gives no size, a PNG's own header is still checked. An oversized PNG therefore gets
  // the size message instead of the generic one.
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    // stb_image gives no size for a PNG whose pixels would pass 1 GiB; its header still does.
    if (auto size = png_header_size(bytes)) QV_CHECK(check_size(size->first, size->second));
    return fail(kUnreadable);
  }
  // The size is checked again after the load, because stbi_load overwrites width and height.
  QV_CHECK(check_size(width, height));
  // Always four channels: a PNG's colour-key transparency only shows up in the decoded alpha.
  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4));
  if (!pixels) return fail(kUnreadable);
  QV_CHECK(check_size(width, height));
  return from_rgba(pixels.get(), static_cast<std::uint32_t>(width),
                   static_cast<std::uint32_t>(height));
}

}  // namespace

Result<PdfImage> decode_logo(std::string_view bytes) {
  // Empty input is refused before either decoder sees it.
  if (bytes.empty()) return fail(kUnreadable);
  return is_webp(bytes) ? decode_webp(bytes) : decode_stb(bytes);
}

Result<PdfImage> read_logo_file(const std::filesystem::path& path) {
  // Messages name only the file's last path component.
  const std::string name = path.filename().string();
  const std::string unreadable = "Could not read the logo file \"" + name + "\".";
  std::error_code ec;
  // The error_code overloads report failures instead of throwing. Directories and other
  // non-regular paths are refused.
  if (!std::filesystem::is_regular_file(path, ec)) return fail(unreadable);
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail(unreadable);
  // The size limit is checked before any buffer is allocated. The message gives the limit in whole
  // MB, using integer division.
  if (size > kMaxLogoFileBytes) {
    return fail("The logo file \"" + name + "\" is larger than " +
                std::to_string(kMaxLogoFileBytes / (1024 * 1024)) + " MB.");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(unreadable);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Fewer bytes read than the size found earlier, for example from a file that shrank in between,
  // count as unreadable.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return fail(unreadable);
  return decode_logo(bytes);
}

}  // namespace qv
