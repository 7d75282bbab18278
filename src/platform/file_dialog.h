#pragma once
// The native file-open dialog. On Linux it is zenity, run as a child process.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace qv {

struct FileFilter {
  std::string name;                     // "Images"
  std::vector<std::string> extensions;  // without the dot: {"png", "jpg"}
};

struct FileDialogRequest {
  std::string title;  // empty = the dialog's own title
  std::vector<FileFilter> filters;
};

// The chosen file, std::nullopt when the user cancelled. A missing display or a missing
// dialog program is an error text, never a silent cancel. The program's end request (an end
// signal) closes the dialog at once, and nothing is chosen (std::nullopt, as a cancel).
[[nodiscard]] Result<std::optional<std::filesystem::path>> open_file_dialog(const FileDialogRequest& request);

// The zenity arguments for a request (exposed for tests).
[[nodiscard]] std::vector<std::string> zenity_file_args(const FileDialogRequest& request);

}  // namespace qv
