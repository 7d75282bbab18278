#pragma once
// The user's Documents folder, where the program puts what the user takes away (backups).
#include <filesystem>
#include <optional>

#include "platform/result.h"

namespace qv {

// Linux: XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
// $HOME/.config/user-dirs.dirs), with "$HOME" expanded, else $HOME/Documents (Windows:
// %USERPROFILE%\Documents). When neither can be had, the system's temporary folder. Only
// absolute paths count. Creates nothing; the error is the file system's message when not even
// the temporary folder can be found.
[[nodiscard]] Result<std::filesystem::path> documents_folder();

// The user's own Documents folder as documents_folder() finds it, without the fallback to
// the temporary folder: std::nullopt when none can be resolved, so a caller can choose its
// own fallback.
[[nodiscard]] std::optional<std::filesystem::path> find_documents_folder();

}  // namespace qv
