#pragma once
// The business logo as a picture for the PDF writer: PNG, JPEG, BMP (and the other formats
// stb_image reads) and WebP, decoded to 8-bit RGB with an alpha plane kept only when some
// pixel is not fully opaque. The size is read from the file's header before any pixel is
// decoded, so a huge picture is refused without allocating its pixels.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "pdf_invoice/page_ops.h"
#include "platform/result.h"

namespace qv {

// The largest width and the largest height of a logo, in pixels.
inline constexpr std::uint32_t kMaxLogoSide = 4096;
// The largest logo file read into memory (a 4096 × 4096 BMP with alpha is 64 MiB).
inline constexpr std::uintmax_t kMaxLogoFileBytes = 96ull * 1024 * 1024;

// Decodes the bytes of an image file. Errors: a format that cannot be read, a picture of
// zero pixels, or one wider or higher than kMaxLogoSide.
[[nodiscard]] Result<PdfImage> decode_logo(std::string_view bytes);

// Reads and decodes the file at `path`. Errors also for a file that cannot be read or is
// larger than kMaxLogoFileBytes.
[[nodiscard]] Result<PdfImage> read_logo_file(const std::filesystem::path& path);

}  // namespace qv
