#pragma once
// The company logo and the files attached to invoices and purchase bills. Both are copies the
// program keeps in its data folder, so the picked file may later move or vanish. A backup of
// the database does not contain them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/attachment.h"

namespace qv {

// Stores the chosen image as "logo.<ext>" (extension lower-cased; "png" when it has none) in
// the data folder, names it in the business row's logo_path, and then removes every other
// file whose name begins with "logo.". The copy lands through a temporary file, so a failed
// copy, or choosing the current logo again, keeps the logo. Returns the stored path.
[[nodiscard]] Result<std::string> store_logo(Db& db, const std::filesystem::path& chosen);

// Copies the chosen file to attachments/<kind>/<doc_id>/ in the data folder and records it.
// The record's file_name is the chosen file's own name (control and bidirectional characters
// removed); the copy is stored under that name in a portable form (no <>:"|?*, trailing dot
// or space, or device name; at most 255 bytes), or stem_HHMMSS.ext when that is taken, with a
// counter after it when even that is taken, the stem shortened to fit; no existing file is
// ever replaced. Only the kinds
// "invoice" and "purchase" are accepted. When the row cannot be written the copy is removed.
[[nodiscard]] Result<Attachment> add_attachment(Db& db, std::string_view doc_kind, int64_t doc_id,
                                                const std::filesystem::path& chosen);

// A document's attachments in the order they were added.
[[nodiscard]] Result<std::vector<Attachment>> list_attachments(Db& db, std::string_view doc_kind, int64_t doc_id);

// Removes the row, then the stored copy, but only when the stored path really lies inside the
// data folder's "attachments" folder: a row from a restored or foreign file never makes the
// program delete a file elsewhere. A copy that is already gone is no failure.
[[nodiscard]] Result<void> delete_attachment(Db& db, int64_t id);

}  // namespace qv
