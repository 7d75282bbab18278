#pragma once
// The folder every export file goes to, and the file names the writers give their files.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace qv {

// <Documents>/"Quorvanest"/"exports", created with its missing parents; the system's temporary
// folder stands in for the Documents folder when none is known. The error is the file
// system's message.
[[nodiscard]] Result<std::filesystem::path> exports_dir();

// "<stem>_<from>_to_<to><extension>", the period texts as typed except that path separators
// and control characters become "_", so a typed period can never name a file outside the
// exports folder.
[[nodiscard]] std::string export_file_name(std::string_view stem, std::string_view from, std::string_view to,
                                           std::string_view extension);

}  // namespace qv
