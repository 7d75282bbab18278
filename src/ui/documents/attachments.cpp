/*
 * Shows a stored document's attachments, the attach button and one row per file. A requested
 * removal is applied only after every row is drawn, and the list is read again after each change.
 */
#include "ui/documents/attachments.h"

#include <string>

#include "db/attachments.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

void attach_button(Ui& ui, Db& db, const AttachmentLook& look, Id doc_id, std::vector<Attachment>& attachments,
                   StatusLines& status) {
  if (!button(ui, "Attach file…")) return;
  // There are three outcomes: a dialog error goes to the error line, an empty choice (cancelled)
  // does nothing, and a path is added.
  auto chosen = ui.choose_file(FileDialogRequest{});
  if (!chosen) {
    status.error = chosen.error();
    return;
  }
  if (!*chosen) return;
  if (auto added = add_attachment(db, look.doc_kind, doc_id, **chosen); !added) {
    status.error = added.error();
    return;
  }
  status.set_flash("File attached.");
  attachments = read_attachments(db, look, doc_id);
}

}  // namespace

std::vector<Attachment> read_attachments(Db& db, const AttachmentLook& look, Id doc_id) {
  // Ids below 1 never reach the store, and a failed read also gives an empty list.
  if (doc_id < 1) return {};
  auto rows = list_attachments(db, look.doc_kind, doc_id);
  return rows ? std::move(*rows) : std::vector<Attachment>{};
}

void attachment_row(Ui& ui, const AttachmentLook& look, const Attachment& a,
                    std::optional<std::int64_t>& delete_request) {
  text(ui, a.file_name);
  if (small_button(ui, "Open")) (void)ui.open_target(a.file_path);
  const bool remove = look.remove_tooltip ? delete_icon_button(ui, look.remove_tooltip) : small_button(ui, "Del");
  if (remove) delete_request = a.id;
}

void attachments_section(Ui& ui, Db& db, const AttachmentLook& look, Id doc_id, std::vector<Attachment>& attachments,
                         StatusLines& status) {
  section_heading(ui, "Attachments");
  if (doc_id == 0) {
    weak_text(ui, look.unsaved_hint);
    return;
  }
  begin_row(ui);
  attach_button(ui, db, look, doc_id, attachments, status);
  end_row(ui);
  // The loop only records which row asked for removal, so the vector isn't changed while it is
  // being iterated. If several rows ask, the last one wins.
  std::optional<std::int64_t> delete_request;
  for (const Attachment& a : attachments) {
    // Each row's scope is keyed by its id, so the identical "Open" buttons stay distinct.
    IdScope scope(ui, "attachment_" + std::to_string(a.id));
    begin_row(ui);
    attachment_row(ui, look, a, delete_request);
    end_row(ui);
  }
  if (delete_request) {
    if (auto removed = delete_attachment(db, *delete_request); !removed) {
      status.error = removed.error();
    } else {
      attachments = read_attachments(db, look, doc_id);
      status.set_flash("Attachment removed.");
    }
  }
  if (attachments.empty()) weak_text(ui, "No attachments yet.");
}

}  // namespace qv
