#pragma once
// The company logo and the files attached to invoices and purchase bills. Both are copies the
// program keeps in its data folder, so the picked file may later move or vanish. A backup of
// the database does not contain them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/attachment.h"

namespace qv {

// Stores the chosen image under a name no file has yet: "logo.<ext>" (extension lower-cased;
// "png" when it has none), else "logo.2.<ext>", "logo.3.<ext>", … in the data folder. Then
// `save_profile` names that path in the business row; only when it succeeds are the other
// files whose name begins with "logo." removed. A failed save removes the new copy and leaves
// the old logo whole, and so does a program killed between the two steps (the row still names
// the old file). Returns the stored path.
using SaveLogoPath = std::function<Result<void>(const std::string& stored_path)>;
[[nodiscard]] Result<std::string> store_logo(Db& db, const std::filesystem::path& chosen,
                                             const SaveLogoPath& save_profile);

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
// program delete a file elsewhere. A copy that is already gone, or that another row still
// names, stays without a failure.
[[nodiscard]] Result<void> delete_attachment(Db& db, int64_t id);

// The deletion of a document takes its attachments along: the rows go inside the delete's
// transaction (this returns their stored paths), and the copies only once it is committed, by
// remove_unnamed_attachment_files, so a rolled-back delete never loses a file.
[[nodiscard]] Result<std::vector<std::string>> delete_attachment_rows(Db& db, std::string_view doc_kind,
                                                                      int64_t doc_id);
// Removes each stored copy that no attachment row names any more and that lies inside the data
// folder's "attachments" folder. Nothing is removed while a transaction is still open (its end
// decides whether the rows are really gone); what cannot be removed is left without a message.
void remove_unnamed_attachment_files(Db& db, const std::vector<std::string>& paths);

}  // namespace qv
