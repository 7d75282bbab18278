#pragma once
// Files kept with a stored document (a purchase-order scan, a contract): attached through the
// file dialog as copies in the data folder, opened with the system's application, removed
// without a confirmation. Works in every status of a stored document.
#include <optional>
#include <vector>

#include "db/sqlite.h"
#include "models/attachment.h"
#include "models/ids.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

struct AttachmentLook {
  const char* doc_kind;     // the stored kind, e.g. "invoice"
  const char* unsaved_hint; // shown instead while the document is not saved
  // The remove of a row: a delete icon with this tooltip; null: the small button "Del".
  const char* remove_tooltip = nullptr;
};

// The document's attachments; empty for an unsaved document or when they cannot be read.
[[nodiscard]] std::vector<Attachment> read_attachments(Db& db, const AttachmentLook& look, Id doc_id);

// "Attachments", then for an unsaved document only the hint; for a stored one "Attach file…"
// (the chosen file copied and recorded: "File attached."; a cancelled dialog does nothing), one
// row per attachment with its name, "Open" and its remove ("Attachment removed."), and the list
// read again after a change. Failures go to the error line.
void attachments_section(Ui& ui, Db& db, const AttachmentLook& look, Id doc_id, std::vector<Attachment>& attachments,
                         StatusLines& status);

// One attachment: its name, "Open" (a failure to open says nothing: the user sees nothing
// opened) and the kind's remove, which only records the request.
void attachment_row(Ui& ui, const AttachmentLook& look, const Attachment& a,
                    std::optional<std::int64_t>& delete_request);

}  // namespace qv
