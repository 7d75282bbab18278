/*
 * Runs the settings page's backup panel. "Create backup" copies the database and opens the folder
 * of the copy. "Restore from file…" only records the chosen path in `restore_choice`, and a
 * confirmation box is drawn every frame while that is set. "Restore now" restores the file,
 * reloads the settings and sets `book_restored`. Failures go to `error`, and success sets `flash`
 * and clears the error.
 */
#include "ui/settings/settings_backup.h"

#include "db/backup.h"
#include "ui/kit/kit.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kRestored = "Database restored. Every screen now shows the restored data.";

void create_backup(SettingsScreen& s, Ui& ui, Db& db) {
  auto path = backup_database(db);
  if (!path) {
    s.error = path.error();
    return;
  }
  s.flash = "Backup saved:\n" + path->string();
  s.error.clear();
  // A path with no parent part opens itself.
  const fs::path folder = path->has_parent_path() ? path->parent_path() : *path;
  (void)ui.open_target(folder.string());  // a folder that cannot be opened is no failure of the backup
}

void choose_backup(SettingsScreen& s, Ui& ui) {
  FileDialogRequest request;
  request.title = "Restore Quorvanest backup";
  request.filters = {FileFilter{"SQLite backup", {"db"}}};
  auto chosen = ui.choose_file(request);
  if (!chosen) {
    s.error = chosen.error();
    return;
  }
  // An empty choice means the dialog was cancelled; any earlier choice stays.
  if (*chosen) s.restore_choice = **chosen;
}

void restore_chosen(SettingsScreen& s, Db& db) {
  const fs::path chosen = *s.restore_choice;
  // Cleared before the restore, so the confirmation box closes even when the restore fails.
  s.restore_choice.reset();
  if (auto restored = restore_backup(db, chosen); !restored) {
    s.error = restored.error();
    return;
  }
  reload_settings(s, db);
  s.flash = kRestored;
  s.error.clear();
  s.book_restored = true;
}

// Asked before anything is replaced: the chosen file by name, "Restore now" and "Cancel".
void restore_confirmation(SettingsScreen& s, Ui& ui, Db& db) {
  BoxStyle frame;
  frame.stroke = palette(ui.dark).separator;
  frame.stroke_width = 1.0f;
  frame.rounding = 6.0f;
  frame.margin_left = frame.margin_right = 12.0f;
  frame.margin_top = frame.margin_bottom = 8.0f;
  begin_box(ui, frame);
  strong_text(ui, "Replace all current data with \"" + s.restore_choice->filename().string() + "\"?");
  small_weak_text(ui, "A copy of the current data is kept in the backups folder first.");
  begin_row(ui);
  ButtonOptions confirm;
  confirm.strong = true;
  confirm.fill = rgb(30, 120, 70);
  confirm.text_color = kWhite;
  const bool restore = button(ui, "Restore now", confirm);
  const bool cancel = button(ui, "Cancel restore");
  end_row(ui);
  end_box(ui);
  // Both clicks are acted on after end_box, so the box is drawn whole in the frame the click
  // happens.
  if (restore) restore_chosen(s, db);
  else if (cancel) s.restore_choice.reset();
}

}  // namespace

void backup_restore_panel(SettingsScreen& s, Ui& ui, Db& db) {
  begin_row(ui);
  const bool make_backup = primary_button(ui, "Create backup", ImVec2(0, 0));
  const bool restore = button(ui, "Restore from file…");
  end_row(ui);
  // The clicks are carried out after end_row, so the row is finished before any dialog or backup
  // runs.
  if (make_backup) create_backup(s, ui, db);
  if (restore) choose_backup(s, ui);
  if (s.restore_choice) {
    space(ui, 6);
    restore_confirmation(s, ui, db);
  }
}

}  // namespace qv
