#include "app/frame_settle.h"

namespace qv {
namespace {

// FNV-1a over raw bytes.
void mix(std::uint64_t& h, const void* bytes, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

}  // namespace

std::uint64_t picture_of(const ImDrawData* data) {
  std::uint64_t h = 14695981039346656037ull;
  if (!data) return h;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    mix(h, list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(h, list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      mix(h, &cmd.ClipRect, sizeof cmd.ClipRect);
      mix(h, &cmd.TextureId, sizeof cmd.TextureId);
      mix(h, &cmd.ElemCount, sizeof cmd.ElemCount);
    }
  }
  return h;
}

}  // namespace qv
