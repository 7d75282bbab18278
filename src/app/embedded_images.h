#pragma once
// The PNG files of assets/, built into the program (see embedded_images.cpp).
#include <cstdint>
#include <span>

namespace qv {

[[nodiscard]] std::span<const std::uint8_t> embedded_app_icon_png();
[[nodiscard]] std::span<const std::uint8_t> embedded_wordmark_png(bool dark);

}  // namespace qv
