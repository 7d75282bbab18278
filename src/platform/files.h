#pragma once
// File helpers that never leave a half-written or replaced file behind: copies that refuse an
// existing target, copies and writes that land through a temporary file and a rename, and the
// reduction of a name that came from outside to one safe to use inside our own folders.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/result.h"
#include "platform/utf8.h"

namespace qv {

// Copies the regular file `from` to `to`, which must not exist yet: the target is created
// exclusively, so nothing already there (a file, a dangling link) is ever replaced; that case
// is std::errc::file_exists. A source that is not a regular file is refused
// (std::errc::is_a_directory for a folder, std::errc::invalid_argument otherwise). A partial
// copy is removed. The data is flushed to disk before success is reported.
[[nodiscard]] std::error_code copy_file_exclusive(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies `from` into a new hidden temporary file in the folder of `beside` (named after it),
// ready to be renamed over it. The error is the file system's message.
[[nodiscard]] Result<std::filesystem::path> copy_to_temp_beside(const std::filesystem::path& from,
                                                               const std::filesystem::path& beside);

// Renames `from` over `to` in one step (same folder); the error is the file system's message.
[[nodiscard]] Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Replaces `to` with a copy of `from`: the copy goes to a temporary file in to's folder and is
// then renamed over `to`, so `to` keeps its old content until the copy is complete, and
// copying a file onto itself is harmless. The error is the file system's message.
[[nodiscard]] Result<void> copy_file_atomic(const std::filesystem::path& from, const std::filesystem::path& to);

// A fresh hidden name beside `target` of the form copy_to_temp_beside uses, for a writer
// that creates the file itself (SQLite's VACUUM INTO). Creates nothing.
[[nodiscard]] std::filesystem::path temp_path_beside(const std::filesystem::path& target);

// Whether a file name has the form of our temporary files (".<name>.tmp-<16 hex digits>").
[[nodiscard]] bool is_temp_name(std::string_view name);

// Removes every regular file directly in `folder` whose name is a temporary one (or that
// temporary name with "-wal", "-shm" or "-journal" after it): what a
// killed copy or write left behind. Only safe while no other process of ours writes there.
void remove_temp_files(const std::filesystem::path& folder);

// Renames `from` to `to` only when `to` does not exist yet, in one step where the file
// system allows (std::errc::file_exists otherwise).
[[nodiscard]] std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a file's data, or a folder's entries after a rename in it, to disk.
[[nodiscard]] std::error_code sync_path(const std::filesystem::path& p);

// Writes `content` to `to` through a temporary file in the same folder and a rename.
[[nodiscard]] Result<void> write_file_atomic(const std::filesystem::path& to, std::string_view content);

// The last component of a file name that came from outside (a dialog, a stored row, an
// import), made safe to join to one of our folders: everything up to the last "/" or "\" is
// dropped and control characters (with the bidirectional overrides and marks, which
// disguise a name such as "scan\u202Efdp.exe") are removed. `fallback` is returned when the name is not
// valid UTF-8 or nothing usable is left (empty, "." or "..").
[[nodiscard]] std::string safe_base_name(std::string_view name, std::string_view fallback);

// A safe_base_name reduced further to a name that every common file system accepts: the
// characters < > : " | ? * become "_", trailing dots and spaces go, a reserved device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without extension) gains a leading "_", and
// the whole is cut at a character boundary to at most `max_bytes` bytes (the stem is
// shortened first, the extension kept when it is short).
[[nodiscard]] std::string portable_file_name(std::string_view name, std::string_view fallback, std::size_t max_bytes);

// Whether the directory entry `p` lies strictly inside `folder`, judged on real paths: the
// folder and p's parent folders are resolved through links and "..", while p's last component
// is not followed (removing a link inside the folder removes the link, not its target).
// False when either cannot be resolved.
[[nodiscard]] bool is_inside_folder(const std::filesystem::path& p, const std::filesystem::path& folder);

}  // namespace qv
