#pragma once
// The list page of every document kind, drawn once from a description of the kind's list:
// the title row with its "+ New …", the search row, the count line, the status lines and the
// paged grid ("S.No.", the kind's own columns, "Action") with the row actions the kind has
// (edit, duplicate, delete, a button to another screen). The whole page stands in one id scope
// named after the kind, so the widgets the page spells once ("Clear", "Dup", the icons) never
// share an id with another kind's.
//
//   const DocumentList<PurchaseOrderListRow> kOrderList{
//       .name = "po", .title = "Purchase orders", .new_button = "+ New PO", ...,
//       .columns = {{"PO #", ink_of<PurchaseOrderListRow, &PurchaseOrderListRow::po_no>}, ...},
//       .edit_tip = "Edit this purchase order", .remove = delete_purchase_order, ...};
//   (void)document_list(s, ui, db, kOrderList, {.on_new = ..., .reload = ..., .open = ...});
//
// The search field's id is "{name}_search", the name the tests and the harness address it by.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/paged_list.h"
#include "db/sqlite.h"
#include "models/ids.h"
#include "platform/dates.h"
#include "platform/result.h"
#include "ui/kit/layout.h"
#include "ui/kit/list_page.h"
#include "ui/kit/navigation.h"
#include "ui/kit/page_header.h"
#include "ui/kit/shared_widgets.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"
#include "ui/kit/widgets.h"

namespace qv {

// Every column of a document list is at least this wide.
inline constexpr float kDocumentListColumnMin = 70.0f;

// What a cell may read besides its row: the theme, and the day the frame is drawn on (taken
// once a frame, so every row is judged against the same day).
struct ListCellContext {
  const Ui& ui;
  Date today;
};

// One cell of a row: a text in its style, or a pill centred in the row's height.
struct ListCell {
  StyledText text;
  std::optional<PillColors> pill;
};
[[nodiscard]] ListCell plain_cell(std::string text);
[[nodiscard]] ListCell styled_cell(StyledText text);
// The text in the ink colour of the light theme (document numbers).
[[nodiscard]] ListCell ink_cell(const ListCellContext& c, std::string text);
[[nodiscard]] ListCell date_cell(Date date);      // "YYYY-MM-DD"
[[nodiscard]] ListCell amount_cell(double amount);  // "₹{:.2}"
[[nodiscard]] ListCell pill_cell_of(std::string_view text, const PillColors& colors);

// The cell of one field of the row shown as it is: `text_of<InvoiceListRow, &InvoiceListRow::customer_name>`.
template <class Row, std::string Row::*Field>
[[nodiscard]] ListCell text_of(const ListCellContext&, const Row& row) {
  return plain_cell(row.*Field);
}
template <class Row, std::string Row::*Field>
[[nodiscard]] ListCell ink_of(const ListCellContext& c, const Row& row) {
  return ink_cell(c, row.*Field);
}
template <class Row, Date Row::*Field>
[[nodiscard]] ListCell date_of(const ListCellContext&, const Row& row) {
  return date_cell(row.*Field);
}
template <class Row, double Row::*Field>
[[nodiscard]] ListCell amount_of(const ListCellContext&, const Row& row) {
  return amount_cell(row.*Field);
}

template <class Row>
struct ListColumn {
  std::string_view head;
  ListCell (*cell)(const ListCellContext&, const Row&);
};

// A row button of the kind's own after edit, duplicate and delete: it asks for another screen
// on the row's document.
template <class Row>
struct ListRowLink {
  std::string_view caption{};  // "Receive payment"; empty = none
  std::string_view tooltip{};
  bool (*shown)(const Row&) = nullptr;  // null = on every row
  Navigation::To to = Navigation::To::Stay;
};

// The description of one kind's list page.
template <class Row>
struct DocumentList {
  std::string_view name;             // "inv": the page's id scope
  std::string_view title;            // "Invoices"
  std::string_view new_button{};     // "+ New Invoice"; empty = the kind draws its own
  std::string_view intro{};          // a weak note under the title row; empty = none
  std::string_view search_area;      // "invoice_search"
  std::string_view search_hint{};    // empty = none
  SearchRowLook search_look{};       // "Search:", 280 points, "Clear" unless the kind's own
  std::string_view total_label;      // "Total invoices: "
  std::string_view waiting_text;     // "Putting the invoices in order…": while the list waits for its order
  std::string_view list_area;        // "invoice_list"
  std::string_view grid_id;          // "invoices_grid"
  std::vector<ListColumn<Row>> columns;  // between "S.No." and "Action"
  std::string_view empty_text{};     // under an empty list while the error line is empty; empty = the head row alone
  // The row actions, in this order.
  std::string_view edit_tip;                            // opens the row's document
  Result<Id> (*duplicate)(Db&, Id) = nullptr;           // "Dup"; null = none
  std::string_view delete_tip{};                        // empty = no delete
  bool (*deletable)(const Row&) = nullptr;              // null = every row
  Result<void> (*remove)(Db&, Id) = nullptr;
  std::string_view deleted{};                           // the success line of a delete
  ListRowLink<Row> link{};
};

// What the page asks of the kind's screen, at the place a user sees it happen.
struct DocumentListCalls {
  std::function<void()> on_new{};  // "+ New …", right after the header; the list still draws
  HeaderActions more_actions{};    // the kind's own header buttons, left of "+ New …"
  std::function<void()> reload{};  // the list read again, search as typed
  std::function<void(Id)> open{};  // the row's document into the editor
};

// The steps written once, for every row type.
struct ListRowButtons {
  std::string_view edit_tip;
  bool duplicate = false;
  std::string_view delete_tip;  // empty = no delete on this row
  std::string_view link_caption, link_tip;  // empty = none on this row
};
void draw_list_cell(Ui& ui, const ListCell& cell);
void draw_serial_cell(Ui& ui, std::size_t index);
void draw_row_buttons(Ui& ui, const ListRowButtons& b, std::size_t index, Id id, RowRequest& req);
// A duplicate made, opened and said ("Duplicated as draft.", also when the copy cannot be read
// back: it exists all the same); a refusal on the error line.
void duplicate_listed(StatusLines& status, Result<Id> copy, const std::function<void(Id)>& open);
// A delete said and the list read again; a refusal on the error line.
void delete_listed(StatusLines& status, Result<void> done, std::string_view deleted,
                   const std::function<void()>& reload);
// The list read again into `list` from `fresh` (not open yet). A failure keeps the rows shown
// and says why on the error line; a success takes away the reason an earlier failed read left
// there, and only that one.
template <class Row>
void reread_list(PagedList<Row>& list, PagedList<Row> fresh, Db& db, StatusLines& status, std::string& read_error) {
  if (auto opened = fresh.open(db); !opened) {
    status.error = opened.error();
    read_error = opened.error();
    return;
  }
  list = std::move(fresh);
  if (!read_error.empty() && status.error == read_error) status.error.clear();
  read_error.clear();
}

// Draws the list page of `s` (a screen with `search`, `list` and the status lines) and
// carries out what a row asked for, after the whole grid; returns the screen a row's link
// asks for.
template <class Screen, class Row>
Navigation document_list(Screen& s, Ui& ui, Db& db, const DocumentList<Row>& kind, const DocumentListCalls& calls) {
  const std::string search_id = std::string(kind.name) + "_search";
  std::vector<std::string_view> heads{"S.No."};
  for (const ListColumn<Row>& c : kind.columns) heads.push_back(c.head);
  heads.push_back("Action");
  const ListPage page{
      .title = kind.title,
      .new_button = kind.new_button,
      .more_actions = calls.more_actions,
      .intro = kind.intro,
      .search_area = kind.search_area,
      .search_id = search_id,
      .search_hint = kind.search_hint,
      .search_look = kind.search_look,
      .total_label = kind.total_label,
      .list_area = kind.list_area,
      .grid_id = kind.grid_id,
      .heads = std::move(heads),
      .column_min = kDocumentListColumnMin,
      // Every row holds the 32-point icon buttons; all rows are this high, as the clipper needs.
      .row_height = kMinInteractHeight,
      // After a failed read the list may be empty only because it could not be read.
      .empty_text = s.error.empty() ? kind.empty_text : std::string_view{},
      .waiting_text = kind.waiting_text,
  };
  const ListCellContext context{ui, today()};
  // Rows are read from the paged list as they come into view; a walking search finds more
  // hits between frames. A failed page read goes to the error line.
  PagedView<PagedList<Row>, Db> view{s.list, db, s.error};
  const ListSource rows = paged_source(view, [&](Ui& row_ui, const Row& row, std::size_t i, RowRequest& req) {
    draw_serial_cell(row_ui, i);
    for (const ListColumn<Row>& c : kind.columns) draw_list_cell(row_ui, c.cell(context, row));
    const bool deletable = !kind.delete_tip.empty() && (!kind.deletable || kind.deletable(row));
    const bool linked = !kind.link.caption.empty() && (!kind.link.shown || kind.link.shown(row));
    draw_row_buttons(row_ui,
                     {.edit_tip = kind.edit_tip,
                      .duplicate = kind.duplicate != nullptr,
                      .delete_tip = deletable ? kind.delete_tip : std::string_view{},
                      .link_caption = linked ? kind.link.caption : std::string_view{},
                      .link_tip = kind.link.tooltip},
                     i, row.id, req);
  });
  RowRequest req;
  {
    const IdScope scope(ui, kind.name);
    req = list_page(ui, page, s.search, s, rows, {.on_new = calls.on_new, .on_search = calls.reload});
  }
  advance_paged(ui, view, ListPager::kWalkBudget);

  // Carried out after the whole grid; one click a frame.
  if (req.is(RowAction::Edit) && calls.open) calls.open(req.id);
  if (req.is(RowAction::Duplicate) && kind.duplicate) duplicate_listed(s, kind.duplicate(db, req.id), calls.open);
  if (req.is(RowAction::Remove) && kind.remove) delete_listed(s, kind.remove(db, req.id), kind.deleted, calls.reload);
  if (req.is(RowAction::Custom)) return {kind.link.to, req.id};
  return Navigation::stay();
}

}  // namespace qv
