#include "ui/settings/settings_logo.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "db/attachments.h"
#include "db/database.h"
#include "pdf_invoice/logo_image.h"
#include "ui/kit/kit.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

const ImVec2 kPreviewArea{120, 72};

// The decoder's planes joined back into the RGBA rows a texture takes.
std::vector<unsigned char> rgba_pixels(const PdfImage& image) {
  const std::size_t count = std::size_t{image.width} * image.height;
  std::vector<unsigned char> out(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    out[i * 4] = image.rgb[i * 3];
    out[i * 4 + 1] = image.rgb[i * 3 + 1];
    out[i * 4 + 2] = image.rgb[i * 3 + 2];
    out[i * 4 + 3] = image.alpha.empty() ? 0xFF : image.alpha[i];
  }
  return out;
}

void no_logo_placeholder(Ui& ui, ImVec2 origin) {
  const StyledText caption = styled("No logo").make_weak();
  const float width = text_size(ui, caption).x;
  ImGui::SetCursorScreenPos(ImVec2(origin.x + std::max(0.0f, (kPreviewArea.x - width) * 0.5f), origin.y + 18));
  label(ui, caption);
}

void logo_preview(SettingsScreen& s, Ui& ui) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  if (s.logo_texture) image(ui, kLogoTextureName, logo_preview_size(s.logo_texture->width, s.logo_texture->height));
  else no_logo_placeholder(ui, origin);
  // The area keeps its minimum size whatever it shows.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(kPreviewArea);
}

void logo_buttons(SettingsScreen& s, Ui& ui, Db& db) {
  begin_box(ui, BoxStyle{});  // a top-down column
  ButtonOptions upload;
  upload.strong = true;
  upload.min_size = ImVec2(140, 30);
  upload.enabled = s.profile_read;
  if (button(ui, "Upload logo…", upload)) upload_logo(s, ui, db);
  if (!s.form.logo_path.empty()) {
    ButtonOptions remove;
    remove.enabled = s.profile_read;
    if (button(ui, "Remove logo", remove)) remove_logo(s, ui, db);
    // The click above may have emptied the path.
    if (!s.form.logo_path.empty()) {
      const fs::path stored(s.form.logo_path);
      const std::string name = stored.has_filename() ? stored.filename().string() : s.form.logo_path;
      small_weak_text(ui, name);
    }
  }
  end_box(ui);
}

}  // namespace

ImVec2 logo_preview_size(int width, int height) {
  if (width <= 0 || height <= 0) return ImVec2(0, 0);
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float scale = std::min({110.0f / w, 60.0f / h, 1.0f});
  return ImVec2(w * scale, h * scale);
}

void release_logo_texture(SettingsScreen& s, Ui& ui) {
  s.logo_texture.reset();
  s.logo_texture_path.clear();
  if (ui.textures) ui.textures->remove(kLogoTextureName);
}

void refresh_logo_texture(SettingsScreen& s, Ui& ui) {
  if (s.form.logo_path.empty()) {
    // Also drops a texture left in the store by a state that was reloaded or rebuilt.
    if (s.logo_texture || !s.logo_texture_path.empty() || (ui.textures && ui.textures->find(kLogoTextureName)))
      release_logo_texture(s, ui);
    return;
  }
  // Built from this path already, or tried and failed: a broken file is not read every frame.
  if (s.form.logo_path == s.logo_texture_path) return;
  release_logo_texture(s, ui);
  s.logo_texture_path = s.form.logo_path;
  auto picture = read_logo_file(s.form.logo_path);
  if (!picture || !ui.textures) return;
  const std::vector<unsigned char> rgba = rgba_pixels(*picture);
  auto texture = ui.textures->upload(kLogoTextureName, rgba.data(), static_cast<int>(picture->width),
                                     static_cast<int>(picture->height));
  if (texture) s.logo_texture = *texture;
}

void logo_panel(SettingsScreen& s, Ui& ui, Db& db) {
  BoxStyle frame;
  frame.stroke = palette(ui.dark).separator;
  frame.stroke_width = 1.0f;
  frame.rounding = 6.0f;
  frame.margin_left = frame.margin_right = frame.margin_top = frame.margin_bottom = 8.0f;
  begin_box(ui, frame);
  logo_preview(s, ui);
  end_box(ui);
  logo_buttons(s, ui, db);
}

void upload_logo(SettingsScreen& s, Ui& ui, Db& db) {
  // A form that "Save Settings" would refuse is refused before any file is touched.
  if (auto ok = check_settings_form(s); !ok) {
    s.error = ok.error();
    return;
  }
  FileDialogRequest request;
  request.title = "Choose company logo";
  request.filters = {FileFilter{"Images", {"png", "jpg", "jpeg", "webp", "bmp"}}};
  auto chosen = ui.choose_file(request);
  if (!chosen) {
    s.error = chosen.error();
    return;
  }
  if (!*chosen) return;
  const std::string old_path = s.form.logo_path;
  auto stored = store_logo(db, **chosen, [&](const std::string& path) -> Result<void> {
    s.form.logo_path = path;
    auto saved = store_settings_form(s, db);
    if (!saved) s.form.logo_path = old_path;  // the old file is still there and still named
    return saved;
  });
  if (!stored) {
    s.error = stored.error();
    return;
  }
  release_logo_texture(s, ui);
  s.flash = "Logo uploaded and saved.";
  s.error.clear();
}

void remove_logo(SettingsScreen& s, Ui& ui, Db& db) {
  if (auto ok = check_settings_form(s); !ok) {
    s.error = ok.error();
    return;
  }
  const std::string old_path = s.form.logo_path;
  s.form.logo_path.clear();
  release_logo_texture(s, ui);
  if (auto saved = store_settings_form(s, db); !saved) {
    // The row still names the old file, so it stays on disk.
    s.error = saved.error();
    return;
  }
  if (!old_path.empty() && is_stored_logo_file(old_path)) {
    std::error_code ec;
    fs::remove(old_path, ec);  // a file that cannot be removed is left; the profile no longer names it
  }
  s.flash = "Logo removed.";
}

bool is_stored_logo_file(const fs::path& p) {
  auto dir = data_dir();
  if (!dir) return false;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(p, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  if (!p.filename().string().starts_with("logo.")) return false;
  return fs::equivalent(p.parent_path(), *dir, ec) && !ec;
}

}  // namespace qv
