/*
 * Keeps textures by name; uploading over a name, removing it, or destroying the store releases the
 * old texture through the Releaser if one was given.
 */
#include "ui/kit/textures.h"

namespace qv {

TextureStore::~TextureStore() {
  if (release_) {
    for (auto& [name, t] : textures_) release_(t);
  }
}

Result<Texture> TextureStore::upload(const std::string& name, const unsigned char* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) return fail("Image has no pixels.");
  Texture t;
  if (upload_) {
    QV_TRY(up, upload_(rgba, width, height));
    t = up;
  } else {
    // next_fake_ starts at 1 and only grows, so fake handles are never null and never repeat.
    t = Texture{reinterpret_cast<ImTextureID>(next_fake_++), width, height};
  }
  // The old texture is released only after the new one exists.
  remove(name);
  textures_[name] = t;
  return t;
}

std::optional<Texture> TextureStore::find(const std::string& name) const {
  auto it = textures_.find(name);
  if (it == textures_.end()) return std::nullopt;
  return it->second;
}

void TextureStore::remove(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return;
  if (release_) release_(it->second);
  textures_.erase(it);
}

}  // namespace qv
