#pragma once
// Where the program's PDFs go and how they get there: one folder, "Quorvanest" in the user's
// Documents folder, file names reduced to plain ASCII, every file written whole through a
// temporary file and a rename, and opening the written file with the default viewer.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace qv {

inline constexpr const char* kNoDocumentsFolder = "Could not resolve documents directory";

// Documents/"Quorvanest"; only when no Documents folder can be resolved, the data folder's
// "exports"/"Quorvanest"; else kNoDocumentsFolder. Creates nothing.
[[nodiscard]] Result<std::filesystem::path> pdf_folder();

// ASCII letters, digits, "-", "." and "_" stay; every other character (one UTF-8 sequence,
// or one stray byte of a malformed one) becomes a single "_".
[[nodiscard]] std::string sanitize_file_name(std::string_view name);

// Creates the PDF folder with its parents and writes `bytes` as the whole file `file_name`
// in it, replacing a file of that name; returns the full path. The name goes through
// sanitize_file_name again, so no name can reach outside the folder. Errors: kNoDocumentsFolder,
// the system's text when the folder cannot be created, "Failed to write PDF: {}" otherwise.
// A failed write leaves an earlier file of the same name untouched.
[[nodiscard]] Result<std::filesystem::path> write_pdf_file(std::string bytes, std::string_view file_name);

// Opens a written PDF with the default viewer; the error is "PDF saved but could not open: {}".
[[nodiscard]] Result<void> open_pdf_file(const std::filesystem::path& path);

// write_pdf_file, then open_pdf_file. When only the opening fails the file stays written but
// the error is returned instead of the path.
[[nodiscard]] Result<std::filesystem::path> save_and_open_pdf(std::string bytes, std::string_view file_name);

}  // namespace qv
