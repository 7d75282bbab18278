#pragma once
// The backup and restore section of the settings page, which acts on the database at once.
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

// ---- Backup and restore ------------------------------------------------------------------

// "Create backup" and "Restore from file…"; a chosen backup is restored only after the user
// confirms it.
void backup_restore_panel(SettingsScreen& s, Ui& ui, Db& db);

}  // namespace qv
