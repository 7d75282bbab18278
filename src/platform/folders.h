#pragma once
// Per-user folders. Linux follows the XDG base directories; Windows uses the roaming
// application-data folder. Nothing here creates a folder.
#include <filesystem>

#include "platform/result.h"

namespace qv {

// The application's data folder: <base>/quorvanest/Quorvanest/data, where base is
// $XDG_DATA_HOME, else $HOME/.local/share (Windows: %APPDATA%). Only an absolute base counts;
// otherwise "Could not resolve data directory".
[[nodiscard]] Result<std::filesystem::path> app_data_folder();

// Creates a folder with its missing parents; an existing folder is no error. The error is the
// file system's own message.
[[nodiscard]] Result<void> create_folders(const std::filesystem::path& dir);

}  // namespace qv
