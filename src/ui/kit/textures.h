#pragma once
// Textures by name (the branding images, the company logo). Uploading is the renderer's job:
// the frame loop gives the store an uploader; without one (headless tests) every upload gets a
// distinct stand-in handle, so screens behave the same.
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/result.h"

namespace qv {

struct Texture {
  ImTextureID id = nullptr;
  int width = 0;
  int height = 0;
};

class TextureStore {
 public:
  // Uploads 8-bit RGBA pixels (rows top to bottom); linear filtering, clamped edges, no mipmaps.
  using Uploader = std::function<Result<Texture>(const unsigned char* rgba, int width, int height)>;
  using Releaser = std::function<void(const Texture&)>;

  TextureStore() = default;
  TextureStore(Uploader upload, Releaser release) : upload_(std::move(upload)), release_(std::move(release)) {}
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // Uploads under `name`, releasing a texture of that name first.
  [[nodiscard]] Result<Texture> upload(const std::string& name, const unsigned char* rgba, int width, int height);
  [[nodiscard]] std::optional<Texture> find(const std::string& name) const;
  void remove(const std::string& name);

 private:
  Uploader upload_;
  Releaser release_;
  std::map<std::string, Texture> textures_;
  std::uintptr_t next_fake_ = 1;
};

}  // namespace qv
