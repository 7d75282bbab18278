#pragma once
// The company logo section of the settings page: its preview texture, upload and removal.
#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "db/sqlite.h"
#include "models/business.h"
#include "models/payment_terms.h"
#include "ui/kit/ui.h"
#include "ui/settings/settings_screen.h"

namespace qv {

// ---- Company logo ------------------------------------------------------------------------

// Keeps the texture in step with the form's logo path: none for an empty path; otherwise built
// once per path (a file that cannot be read or decoded, or is larger than 4096 x 4096, leaves
// no texture and is not tried again until the path changes or the form is reloaded).
void refresh_logo_texture(SettingsScreen& s, Ui& ui);
// Drops the texture, so that the next frame builds it again.
void release_logo_texture(SettingsScreen& s, Ui& ui);
// A picture of `width` x `height` pixels fitted into 110 x 60 points, never enlarged.
[[nodiscard]] ImVec2 logo_preview_size(int width, int height);

// The outlined preview, then "Upload logo…" and, while a logo is set, "Remove logo" with the
// stored file's name.
void logo_panel(SettingsScreen& s, Ui& ui, Db& db);
// The form is checked first; then the file dialog and store_logo, which saves the whole form
// naming the new file before the old logo goes. A refused save keeps the old logo and path.
void upload_logo(SettingsScreen& s, Ui& ui, Db& db);
// The form is saved without its logo; only then is the old file deleted, and only when it is a
// "logo.*" file directly inside the data folder, never another file a row may name.
void remove_logo(SettingsScreen& s, Ui& ui, Db& db);
[[nodiscard]] bool is_stored_logo_file(const std::filesystem::path& p);

}  // namespace qv
