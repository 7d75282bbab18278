/*
 * Feeds SettleAfterInput each frame: input found as a frame begins restarts its count, and after
 * rendering a hash of the draw lists and whether ImGui still holds a window back decide whether
 * another frame follows at once.
 */
#include "app/frame_settle.h"

#include <imgui_internal.h>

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

bool same_place(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

std::uint64_t picture_of(const ImDrawData* data) {
  // The FNV-1a offset basis; null draw data returns it unchanged, as a frame with no lists does.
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

bool input_in_frame(const ImGuiIO& io, ImVec2& last_mouse) {
  bool input = !same_place(io.MousePos, last_mouse);
  last_mouse = io.MousePos;
  // Only a click or release counts, not a held button, so a button held still lets the loop
  // settle.
  for (int b = 0; b < IM_ARRAYSIZE(io.MouseDown); ++b) input = input || io.MouseClicked[b] || io.MouseReleased[b];
  input = input || io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f || !io.InputQueueCharacters.empty();
  for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k) {
    // A key counts in the frame it went down (duration 0) and the frame it came up (its previous
    // duration not below zero).
    const bool pressed = io.KeysDown[k] && io.KeysDownDuration[k] == 0.0f;
    const bool released = !io.KeysDown[k] && io.KeysDownDurationPrev[k] >= 0.0f;
    input = input || pressed || released;
  }
  return input;
}

bool window_to_show(const ImGuiContext& context) {
  for (const ImGuiPopupData& popup : context.OpenPopupStack)
    if (popup.Window == nullptr) return true;
  for (const ImGuiWindow* w : context.Windows) {
    // Measuring windows are the ones hidden while their items are still laid out; a child
    // out of sight is hidden with its items skipped, frame after frame.
    if (w->Active && w->Hidden && w->HiddenFramesCannotSkipItems > 0) return true;
  }
  return false;
}

void SettleAfterInput::frame_begun(const ImGuiIO& io) {
  if (input_in_frame(io, last_mouse_)) on_input();
}

bool SettleAfterInput::frame_rendered(bool input_held) {
  const bool more = drawn(picture_of(ImGui::GetDrawData()), window_to_show(*ImGui::GetCurrentContext()));
  // Held input keeps frames coming even after the count settled.
  return more || input_held;
}

}  // namespace qv
