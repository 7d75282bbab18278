#include "app/embedded_images.h"

// The assembler copies each file's bytes into read-only data at build time, so the program
// needs no file beside it. QV_ASSETS_DIR is set by the build to the assets folder.
#ifndef QV_ASSETS_DIR
#error "QV_ASSETS_DIR must name the assets folder"
#endif

#define QV_EMBED(symbol, file)                                  \
  __asm__(".pushsection .rodata\n"                              \
          ".balign 16\n"                                        \
          ".type " #symbol ", @object\n"                        \
          #symbol ":\n"                                         \
          ".incbin \"" QV_ASSETS_DIR "/" file "\"\n"            \
          #symbol "_end:\n"                                     \
          ".byte 0\n"                                           \
          ".popsection\n")

QV_EMBED(qv_app_icon_png, "app_icon.png");
QV_EMBED(qv_wordmark_light_png, "wordmark_light.png");
QV_EMBED(qv_wordmark_dark_png, "wordmark_dark.png");

extern "C" {
extern const std::uint8_t qv_app_icon_png[];
extern const std::uint8_t qv_app_icon_png_end[];
extern const std::uint8_t qv_wordmark_light_png[];
extern const std::uint8_t qv_wordmark_light_png_end[];
extern const std::uint8_t qv_wordmark_dark_png[];
extern const std::uint8_t qv_wordmark_dark_png_end[];
}

namespace qv {

std::span<const std::uint8_t> embedded_app_icon_png() {
  return {qv_app_icon_png, qv_app_icon_png_end};
}

std::span<const std::uint8_t> embedded_wordmark_png(bool dark) {
  if (dark) return {qv_wordmark_dark_png, qv_wordmark_dark_png_end};
  return {qv_wordmark_light_png, qv_wordmark_light_png_end};
}

}  // namespace qv
