/*
 * Draws a screen's list view in a fixed order: the header, with on_new called right after it, then
 * the intro note and the search row in its own sideways area, with on_search called before
 * anything reads the rows. Next come either the waiting text or the count line, then the status
 * lines, and last the grid in one area that scrolls both ways. Every row's buttons write into the
 * single RowRequest that list_grid creates, so a later click in the frame overwrites an earlier
 * one, and the screen receives that request once the list is drawn.
 */
#include "ui/kit/list_page.h"

#include <string>

#include "platform/text.h"
#include "ui/kit/grid.h"
#include "ui/kit/layout.h"
#include "ui/kit/shared_widgets.h"
#include "ui/kit/widgets.h"

namespace qv {

bool search_row(Ui& ui, std::string_view id, std::string& search, std::string_view hint,
                const SearchRowLook& look) {
  bool changed = false;
  begin_row(ui);
  if (!look.label.empty()) text(ui, look.label);
  FieldOptions field;
  field.width = look.width;
  field.hint = std::string(hint);
  if (text_field(ui, id, search, field)) changed = true;
  // Clear reports a change even when the field was already empty, so the screen re-reads its rows
  // anyway.
  if (look.clear && button(ui, "Clear")) {
    search.clear();
    changed = true;
  }
  end_row(ui);
  return changed;
}

// A complete count wins over total; else 250 rows found so far read "250+", 1200 read "1,000+",
// and a known total of 5000 reads "5000".
std::string paged_count_text(std::size_t rows, bool complete, std::optional<std::size_t> total) {
  if (complete) return std::to_string(rows);
  if (total) return std::to_string(*total);
  return rows >= 1'000 ? std::string("1,000+") : std::to_string(rows) + "+";
}

void count_line(Ui& ui, std::string_view total_label, std::string_view search, std::size_t count,
                const CountLineLook& look) {
  count_line(ui, total_label, search, std::to_string(count), look);
}

void count_line(Ui& ui, std::string_view total_label, std::string_view search, std::string_view count,
                const CountLineLook& look) {
  const std::string n(count);
  // A blank search keeps the total label even with search_wording on.
  const bool searching = look.search_wording && !is_blank(search);
  StyledText line = styled(searching ? "Search results: " + n : std::string(total_label) + n).make_strong();
  if (look.ink) line.colored(palette(ui.dark).ink);
  label(ui, line);
}

RowRequest list_grid(Ui& ui, const ListPage& page, const ListSource& rows) {
  RowRequest req;
  const std::string grid(page.grid_id);
  const int columns = static_cast<int>(page.heads.size());
  // Long names give way before the row actions leave a small window.
  const GridLook look{.striped = true, .spacing = ImVec2(20, 10)};
  // end_fitted_texts sits outside the begin_grid check, so the fitted-text scope closes even when
  // the grid is not drawn.
  begin_fitted_texts(grid.c_str(), columns, look.spacing.x);
  if (begin_grid(grid.c_str(), columns, look)) {
    next_row();
    for (std::string_view head : page.heads) head_cell(ui, head, page.column_min);
    // With a fixed row_height, only the rows in view call draw_row; each writes into the same req.
    visible_rows(rows.count(), page.row_height, [&](std::size_t i) { rows.draw_row(ui, i, req); });
    end_grid();
  }
  end_fitted_texts();
  return req;
}

void edit_delete_actions(Ui& ui, std::string_view edit_tip, std::string_view delete_tip, std::size_t row, Id id,
                         RowRequest& req) {
  begin_row(ui);
  if (edit_icon_button(ui, edit_tip)) req.ask(RowAction::Edit, row, id);
  if (delete_icon_button(ui, delete_tip)) req.ask(RowAction::Remove, row, id);
  end_row(ui);
}

RowRequest list_page(Ui& ui, const ListPage& page, std::string& search, StatusLines& status,
                     const ListSource& rows, const ListPageCalls& calls) {
  bool add = false;
  page_header(ui, page.title, [&](Ui& area) {
    if (page.more_actions) page.more_actions(area);
    if (page.new_button.empty()) return;
    ButtonOptions o;
    o.strong = true;
    if (button(area, page.new_button, o)) add = true;
  });
  // Called after the header, not inside it, so the list below still draws this frame.
  if (add && calls.on_new) calls.on_new();
  if (!page.intro.empty()) {
    if (page.intro_size == NoteSize::Small) small_weak_text(ui, page.intro);
    else weak_text(ui, page.intro);
    space(ui, 6);
  }

  begin_hscroll(ui, page.search_area);
  const bool searched = search_row(ui, page.search_id, search, page.search_hint, page.search_look);
  end_hscroll(ui);
  // Fired before the count and rows are read, so a re-read list shows in this same frame.
  if (searched && calls.on_search) calls.on_search();

  // Rows that wait for their order are neither counted nor drawn: the page says what it waits for.
  if (rows.waiting && rows.waiting()) {
    weak_text(ui, page.waiting_text.empty() ? std::string_view("Putting the list in order\u2026") : page.waiting_text);
    show_status_lines(ui, status);
    // No grid is drawn, so no row can have asked for anything.
    return {};
  }
  if (rows.count_text) count_line(ui, page.total_label, search, rows.count_text(), page.count_look);
  else count_line(ui, page.total_label, search, rows.count(), page.count_look);
  show_status_lines(ui, status);
  space(ui, 8);

  // One area scrolls both ways, so its sideways bar stands at the visible bottom, not under the
  // last row of a long list.
  const std::string area(page.list_area);
  begin_vscroll(ui, area + "_scroll", 0, false, true);
  // The id scope sits inside the scroll area, so grid ids are keyed by list_area apart from the
  // area's own "_scroll" id.
  push_id_scope(ui, area);
  RowRequest req = list_grid(ui, page, rows);
  pop_id_scope(ui);
  // Drawn under the head row, which stays even with no rows.
  if (rows.count() == 0 && !page.empty_text.empty()) text(ui, page.empty_text);
  end_vscroll(ui);
  return req;
}

}  // namespace qv
