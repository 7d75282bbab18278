#pragma once
// The list view of a screen: the title row with its "+ New" action, the search row, the count
// line, the status lines and the list itself, drawn only where it is visible, in one area that
// scrolls both ways so the row actions stay in reach on a small window. The list reads its rows
// from a ListSource (a vector of records and a paged database query alike); what a row's buttons
// asked for comes back as one RowRequest, carried out by the screen after the list is drawn.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ids.h"
#include "ui/kit/page_header.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

enum class RowAction { None, Edit, Remove, Duplicate, Custom };

// Which row's which action was clicked in this frame; the last click of the frame wins.
struct RowRequest {
  RowAction action = RowAction::None;
  std::size_t row = 0;  // the row's index in the source
  Id id = 0;            // the row's record
  int custom = 0;       // with RowAction::Custom: which of the screen's own actions

  void ask(RowAction a, std::size_t row_index, Id record, int which = 0) {
    action = a;
    row = row_index;
    id = record;
    custom = which;
  }
  [[nodiscard]] bool is(RowAction a) const { return action == a; }
  [[nodiscard]] bool is_custom(int which) const { return action == RowAction::Custom && custom == which; }
  explicit operator bool() const { return action != RowAction::None; }
};

// The rows of a list: how many there are, and how to draw row i's cells (the grid row is
// already started; draw one cell per column).
struct ListSource {
  std::function<std::size_t()> count{};
  std::function<void(Ui&, std::size_t row, RowRequest&)> draw_row{};
  // The count as the count line shows it, for a source that knows it only in part ("1,000+");
  // unset = count() as a number.
  std::function<std::string()> count_text{};
  // Whether the rows wait for their order to be built (none are shown meanwhile); unset = never.
  std::function<bool()> waiting{};
};

// A source over a vector of records; draw(ui, record, row, request) draws one row.
template <class Record, class DrawRow>
[[nodiscard]] ListSource vector_source(const std::vector<Record>& records, DrawRow draw) {
  return ListSource{
      [&records] { return records.size(); },
      [&records, draw](Ui& ui, std::size_t i, RowRequest& req) { draw(ui, records[i], i, req); },
  };
}

// The count line's number for a paged list whose search may still be walking: the count once
// complete or once `total` is known, else what was found so far with "+", and "1,000+" past a
// thousand.
[[nodiscard]] std::string paged_count_text(std::size_t rows, bool complete,
                                           std::optional<std::size_t> total = std::nullopt);

// A paged list as the list page reads it: rows read only as they come into view. `List` is any
// list with size(), complete(), row(db, i, until) -> Result<const Row*> (null while a page is
// still being found at the deadline `until`), advance(db, budget, until) and
// count_ahead(db, budget, until) (the data layer's PagedList); a failed read goes to `error`.
// After the page is drawn, advance_paged lets a walking search find more hits between frames.
// Every read gives way at the frame's list deadline (Ui::list_deadline).
template <class List, class Conn>
struct PagedView {
  List& list;
  Conn& db;
  std::string& error;
  std::size_t last_drawn = 0;  // the last row drawn this frame
};

// A source over a paged list; draw(ui, row, index, request) draws one row's cells.
template <class List, class Conn, class DrawRow>
[[nodiscard]] ListSource paged_source(PagedView<List, Conn>& view, DrawRow draw) {
  return ListSource{
      .count = [&view] { return view.list.size(); },
      .draw_row =
          [&view, draw](Ui& ui, std::size_t i, RowRequest& req) {
            view.last_drawn = i;
            auto row = view.list.row(view.db, i, ui.list_deadline());
            if (!row) {
              view.error = row.error();
              return;
            }
            // A page still being found leaves its rows blank for a frame or a few.
            if (*row == nullptr) return ui.request_repaint_after(0);
            draw(ui, **row, i, req);
          },
      .count_text = [&view] { return paged_count_text(view.list.size(), view.list.complete(), view.list.total()); },
      .waiting = [&view] { return view.list.waiting_for_order(); },
  };
}

// How soon a list that waits for its order index looks again: a tenth of a second, as the
// frame loop draws during the book's upgrade, leaves the processor to the build it waits for.
inline constexpr double kOrderWaitRedrawSeconds = 0.1;

// A search that walks the order finds more hits, at most `budget` rows of the table a frame
// and only until the frame's list deadline, while fewer than a thousand are known or the user
// has reached the end of what was found; past them it counts the rest the same way until the
// exact count is known. The window is asked to draw again at once meanwhile, and not once
// both wait; a list waiting for its order index asks again after kOrderWaitRedrawSeconds.
template <class List, class Conn>
void advance_paged(Ui& ui, PagedView<List, Conn>& view, std::size_t budget) {
  if (view.list.complete()) return;
  const auto until = ui.list_deadline();
  if (view.list.size() >= 1'000 && view.last_drawn + 1 < view.list.size()) {
    if (view.list.total()) return;
    if (auto counted = view.list.count_ahead(view.db, budget, until); !counted) {
      view.error = counted.error();
      return;
    }
  } else if (auto more = view.list.advance(view.db, budget, until); !more) {
    view.error = more.error();
    return;
  }
  ui.request_repaint_after(view.list.waiting_for_order() ? kOrderWaitRedrawSeconds : 0);
}

// How a list's search row is drawn: a label before the field, the field's width and a
// "Clear" after it, each where the list has one.
struct SearchRowLook {
  std::string_view label = "Search:";  // empty = the field alone
  float width = 280;
  bool clear = true;                   // "Clear" empties the field and reads the list again
};

// The size of the note under a list's title row (always in the weak colour).
enum class NoteSize { Small, Body };

// How a list's count line reads: "Search results: {}" while a search is typed, else the
// total label; or the total label always. Strong text, in the ink colour where asked.
struct CountLineLook {
  bool search_wording = true;
  bool ink = false;  // the ink colour in the light theme, the theme's text colour in the dark one
};

// The texts and ids of a list page.
struct ListPage {
  std::string_view title{};        // "Customers"
  std::string_view new_button{};   // "+ Add Customer"; empty = none
  HeaderActions more_actions{};  // added before "+ New", so they stand right of it
  std::string_view intro{};        // a weak note under the title row; empty = none
  NoteSize intro_size = NoteSize::Small;
  std::string_view search_area{};  // "customer_search": the search row's scroll area
  std::string_view search_id{};    // "cust_search"
  std::string_view search_hint{};  // "Name, GSTIN, phone, city…"
  SearchRowLook search_look{};
  std::string_view total_label{};  // "Total customers: " (the count follows)
  CountLineLook count_look{};
  std::string_view list_area{};    // "customer_list": the list's id scope (its scroll area adds "_scroll")
  std::string_view grid_id{};      // "customers_grid"
  std::vector<std::string_view> heads{};  // one per column
  float column_min = 0;          // every column at least this wide
  float row_height = 0;          // every row at least this high (the clipper needs equal rows)
  std::string_view empty_text{};   // "No customers found."; empty = the head row alone
  // In place of the count line and the rows while they wait for their order to be built:
  // "Putting the invoices in order…".
  std::string_view waiting_text{};
};

// What the page's own widgets do, called while it draws, at the place a user sees it happen:
// `on_new` right after the header (the list still draws this frame), `on_search` when the
// search text changed or "Clear" emptied it (re-read the rows before they are drawn).
struct ListPageCalls {
  std::function<void()> on_new{};
  std::function<void()> on_search{};
};

// Draws the whole list view; returns what the rows asked for.
[[nodiscard]] RowRequest list_page(Ui& ui, const ListPage& page, std::string& search, StatusLines& status,
                                   const ListSource& rows, const ListPageCalls& calls);

// The parts, for a list view laid out another way.
// The search row as `look` draws it (by default "Search:", the field 280 points wide with the
// hint, "Clear"); true when the text changed.
bool search_row(Ui& ui, std::string_view id, std::string& search, std::string_view hint,
                const SearchRowLook& look = {});
// "Search results: {n}" while the trimmed search is not empty (where `look` words it so), else
// the total label and n.
void count_line(Ui& ui, std::string_view total_label, std::string_view search, std::size_t count,
                const CountLineLook& look = {});
void count_line(Ui& ui, std::string_view total_label, std::string_view search, std::string_view count,
                const CountLineLook& look = {});
// The list grid with its head row and the visible rows, in the current area.
[[nodiscard]] RowRequest list_grid(Ui& ui, const ListPage& page, const ListSource& rows);
// The edit and delete icon buttons of a row, asking for Edit or Remove of `id`.
void edit_delete_actions(Ui& ui, std::string_view edit_tip, std::string_view delete_tip, std::size_t row, Id id,
                         RowRequest& req);

}  // namespace qv
