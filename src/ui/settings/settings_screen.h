#pragma once
// The Business profile & settings screen: the one business row as an editable form (identity,
// logo, PDF layout, declaration, bank, numbering, opening balances, payment terms) that reaches
// the database only through "Save Settings" or a logo action, and the backup and restore panel,
// which acts on the database at once.
#include <filesystem>
#include <optional>
#include <string>

#include "db/numbering.h"
#include "db/sqlite.h"
#include "models/business.h"
#include "platform/result.h"
#include "ui/kit/textures.h"
#include "ui/kit/ui.h"

namespace qv {

// The name the form's logo is uploaded under.
inline constexpr const char* kLogoTextureName = "business_logo";

struct SettingsScreen {
  // The built-in profile, nothing read (the application's state before start-up).
  SettingsScreen() = default;
  // Reads the stored profile. When that fails the form holds the built-in profile, the error
  // line says why and every save is refused until a reload succeeds, so the defaults can never
  // be written over the real row.
  explicit SettingsScreen(Db& db);

  std::optional<Texture> logo_texture;  // the form's logo as the texture "business_logo"
  BusinessProfile form;
  // The profile as last read or stored, its counters as the book last showed them
  // (follow_stored_counters): what the form holds beyond it is typed work nobody saved.
  BusinessProfile form_as_read;
  // The counters edited in the form since it was read or saved; the others are saved as stored.
  CounterEdits counters_edited{};
  std::string flash;  // shown without a deadline
  std::string error;
  std::string database_path;  // display text, read once
  // The logo path the texture was last built from, or tried and failed with: a file that does
  // not decode is read again only when the path changes or the form is reloaded.
  std::string logo_texture_path;
  // True once the stored profile was read; until then "Save Settings" and the logo actions
  // are refused.
  bool profile_read = false;
  // A backup chosen in the file dialog, waiting for the user to confirm the restore.
  std::optional<std::filesystem::path> restore_choice;
  // Set by a successful restore; the application takes it at the start of the next frame and
  // builds every screen's state again from the restored book.
  bool book_restored = false;
};

// Re-reads the profile: on success the form is replaced, the error line emptied and the logo
// texture dropped so that the next frame builds it again; on failure the error line shows why
// and the form stays. The success line is left alone.
void reload_settings(SettingsScreen& s, Db& db);

// The book's document counters taken into the numbering fields the user has not typed in since
// the form was read or saved, and into the profile the form is compared with, so those fields
// and their previews show the book's next numbers and the form counts as edited only where it
// was typed in. A counter typed here stays as typed. Reads the profile once and writes nothing;
// nothing changes before a profile was read. A failed read leaves the form and puts the
// reason on the error line. The application calls it when the screen is shown after the book
// changed (a document stored elsewhere), never while drawing.
void follow_stored_counters(SettingsScreen& s, Db& db);

// The page: header, status lines, database path, then every section in a scroll area.
void show_settings(SettingsScreen& s, Ui& ui, Db& db);

// Whether the form may be stored as it stands: a profile was read, the trimmed name is not
// empty, the GSTIN is empty or 15 characters, the opening as-of date empty or YYYY-MM-DD.
// The error is the text for the error line.
[[nodiscard]] Result<void> check_settings_form(const SettingsScreen& s);
// The checks, then the form normalised (name trimmed, GSTIN upper-cased, a blank sales prefix
// made "INV", a blank as-of date emptied) and written with save_business_keeping_counters: a
// counter not edited in the form keeps its stored value, which the form then shows. A refusal
// changes nothing.
[[nodiscard]] Result<void> store_settings_form(SettingsScreen& s, Db& db);
// "Save Settings": store_settings_form, then "Settings saved." or the error. True when stored.
bool save_settings(SettingsScreen& s, Db& db);

// Whether the form holds anything typed or chosen that is not stored: it differs from the
// profile as last read or stored. Never before the profile was read.
[[nodiscard]] bool has_unsaved_settings(const SettingsScreen& s);

}  // namespace qv
