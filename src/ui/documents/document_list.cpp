/*
 * Builds and draws the pieces of each document list row: the cell builders turn a row's fields
 * into styled text or a pill, and the draw functions lay them out at the list's column minimum.
 * draw_row_buttons records a clicked action into the RowRequest, and duplicate_listed and
 * delete_listed put a store's result on the status lines.
 */
#include "ui/documents/document_list.h"

#include <string>
#include <utility>

#include "models/money.h"
#include "ui/kit/grid.h"
#include "ui/kit/shared_widgets.h"

namespace qv {

ListCell plain_cell(std::string text) { return {styled(std::move(text)), std::nullopt}; }

ListCell styled_cell(StyledText text) { return {std::move(text), std::nullopt}; }

ListCell ink_cell(const ListCellContext& c, std::string text) { return {ink_text(c.ui, std::move(text)), std::nullopt}; }

ListCell date_cell(Date date) { return plain_cell(ymd(date)); }

ListCell amount_cell(double amount) { return plain_cell(rupee_text(amount)); }

ListCell pill_cell_of(std::string_view text, const PillColors& colors) {
  return {styled(std::string(text)), colors};
}

void draw_list_cell(Ui& ui, const ListCell& cell) {
  // The pill is drawn at kMinInteractHeight, the height the list page gives every row, so it
  // centres in it.
  if (cell.pill) {
    pill_cell(ui, cell.text.text, *cell.pill, kMinInteractHeight, kDocumentListColumnMin);
    return;
  }
  text_cell(ui, cell.text, kDocumentListColumnMin);
}

// The index is zero-based, so the first row shows "1".
void draw_serial_cell(Ui& ui, std::size_t index) { text_cell(ui, std::to_string(index + 1), kDocumentListColumnMin); }

void draw_row_buttons(Ui& ui, const ListRowButtons& b, std::size_t index, Id id, RowRequest& req) {
  next_cell(kDocumentListColumnMin);
  begin_row(ui);
  // Each click records the action with the row's index and id; the caller carries it out after the
  // whole grid.
  if (edit_icon_button(ui, b.edit_tip)) req.ask(RowAction::Edit, index, id);
  if (b.duplicate && small_button(ui, "Dup", "Duplicate as new draft")) req.ask(RowAction::Duplicate, index, id);
  if (!b.delete_tip.empty() && delete_icon_button(ui, b.delete_tip)) req.ask(RowAction::Remove, index, id);
  if (!b.link_caption.empty() && small_button(ui, b.link_caption, b.link_tip)) req.ask(RowAction::Custom, index, id);
  end_row(ui);
}

void duplicate_listed(StatusLines& status, Result<Id> copy, const std::function<void(Id)>& open) {
  // A refused copy returns before the flash, so the success line stays as it was.
  if (!copy) {
    status.error = copy.error();
    return;
  }
  if (open) open(*copy);
  status.set_flash("Duplicated as draft.");
}

void delete_listed(StatusLines& status, Result<void> done, std::string_view deleted,
                   const std::function<void()>& reload) {
  if (!done) {
    status.error = done.error();
    return;
  }
  status.set_flash(std::string(deleted));
  // The list is read again only after a stored delete; a refusal keeps the rows already shown.
  if (reload) reload();
}

}  // namespace qv
