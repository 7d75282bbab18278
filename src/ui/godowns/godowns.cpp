/*
 * Draws the Overview tab of the Godowns screen and holds the screen-wide reload that all three
 * tabs depend on. reload_godowns reads the locations, the non-service products and the stock
 * counts, fills in any ids still 0, and then reads the stock of the selected location. Only the
 * first failed read's message is kept. The overview shows four figure cards above two fixed-width
 * columns: on the left, the location list and its add/edit form; on the right, the selected
 * location's stock grid. Clicks in the location list are collected while it is drawn and acted on
 * only after the grid closes.
 */
#include "ui/godowns/godowns.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "db/products.h"
#include "db/stock_counts.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr float kLocationsWidth = 260.0f;
constexpr float kStockWidth = 500.0f;
constexpr float kMinColumnHeight = 520.0f;
constexpr float kStockListMaxHeight = 505.0f;
// Negative quantities are drawn in red, with one shade for the dark theme and another for the
// light theme.
constexpr Color32 kNegativeDark = rgb(200, 60, 60);
constexpr Color32 kNegativeLight = rgb(176, 45, 54);
// An absolute quantity this small counts as no stock.
constexpr double kEmptyQty = 0.001;
// The figures' cards: 142 points inside, within a 6-point margin.
constexpr float kCardMargin = 6.0f;
// With the margin on both sides, each card is at least 142 + 2 × 6 = 154 points wide.
constexpr CardStyle kStatCard{.min_width = 142.0f + 2 * kCardMargin, .outlined = true, .margin = kCardMargin,
                              .value_size = 18.0f};
// A location's name, as tall as the "Edit" beside it.
constexpr float kLocationNameWidth = 120.0f, kLocationNameHeight = 26.0f;

// Does a linear search by id. An id missing from the last list read, including one deleted since,
// counts as not listed.
bool listed(const std::vector<Warehouse>& warehouses, Id id) {
  return std::any_of(warehouses.begin(), warehouses.end(), [id](const Warehouse& w) { return w.id == id; });
}

// The first flagged warehouse, else the first one, else 0.
Id default_of(const std::vector<Warehouse>& warehouses) {
  for (const Warehouse& w : warehouses)
    if (w.is_default) return w.id;
  // For example, [A, B flagged] gives B, [A, C] gives A, and an empty list gives 0, which callers
  // treat as no selection.
  return warehouses.empty() ? 0 : warehouses.front().id;
}

// The stock of the selected location, or the message of the read that failed.
std::optional<std::string> read_location_stock(GodownsScreen& s, Db& db) {
  // The list is cleared first, so a failed read or an unlisted selection leaves it empty instead
  // of showing the previous location's rows.
  s.location_stock.clear();
  // When there is no selection, or the selection is not in the list, no query runs and no error is
  // reported.
  if (s.selected_warehouse == 0 || !listed(s.warehouses, s.selected_warehouse)) return std::nullopt;
  auto rows = warehouse_stock_list(db, s.selected_warehouse);
  if (!rows) return rows.error();
  s.location_stock = std::move(*rows);
  return std::nullopt;
}

std::size_t pending_counts(const std::vector<StockAdjustment>& adjustments) {
  // Any status other than posted counts as pending.
  return static_cast<std::size_t>(std::count_if(adjustments.begin(), adjustments.end(), [](const StockAdjustment& a) {
    return a.status != kAdjustmentPosted;
  }));
}

// ---- Overview -----------------------------------------------------------------------------

void stat_cards(GodownsScreen& s, Ui& ui) {
  // The row wraps, so the four cards flow onto more lines in a narrow window.
  begin_row(ui, {.wrap = true});
  value_card(ui, "Locations", std::to_string(s.warehouses.size()), kStatCard);
  value_card(ui, "Active location", warehouse_name_of(s.warehouses, s.selected_warehouse), kStatCard);
  value_card(ui, "Stocked items", std::to_string(stocked_items(s.location_stock)), kStatCard);
  value_card(ui, "Pending stock counts", std::to_string(pending_counts(s.adjustments)), kStatCard);
  end_row(ui);
}

// Holds the clicks made while the location grid is drawn. They are applied after the grid ends, so
// s.warehouses is never reloaded while it is being iterated.
struct LocationRequests {
  std::optional<Id> select;
  std::optional<Id> remove;
};

void location_list(GodownsScreen& s, Ui& ui, LocationRequests& req) {
  if (!begin_grid("warehouse_list", 3, {.striped = false, .spacing = ImVec2(8, 8)})) return;
  for (std::size_t i = 0; i < s.warehouses.size(); ++i) {
    const Warehouse& w = s.warehouses[i];
    // Pushing the row index keeps the "Edit" and delete widgets of different rows apart.
    ImGui::PushID(static_cast<int>(i));
    next_row();
    next_cell();
    const std::string shown = w.is_default ? w.name + " ★" : w.name;
    // The "##wh_<id>" suffix keeps each label's widget id unique, even when two locations share a
    // name.
    if (selectable(ui, shown + "##wh_" + std::to_string(w.id), w.id == s.selected_warehouse, kLocationNameWidth,
                   kLocationNameHeight))
      req.select = w.id;
    next_cell();
    ButtonOptions edit;
    edit.min_size = ImVec2(46, 26);
    // Both the form and its snapshot get the same location, so simply opening it for editing does
    // not count as unsaved work.
    if (button(ui, "Edit", edit)) s.warehouse_form = s.location_as_opened = w;
    next_cell();
    // The default location has no delete button. The empty text keeps the grid's third cell
    // filled.
    if (!w.is_default) {
      if (delete_icon_button(ui, "Delete warehouse")) req.remove = w.id;
    } else {
      text(ui, "");
    }
    ImGui::PopID();
  }
  end_grid();
}

void location_form(GodownsScreen& s, Ui& ui, Db& db) {
  Warehouse& f = s.warehouse_form;
  space(ui, 8);
  section_heading(ui, f.id == 0 ? "Add warehouse" : "Edit warehouse");
  // Wrapped: the locations column is narrow on a small window.
  label(ui, styled("The default location is selected automatically for sales and purchases.").make_weak().wrapped());
  if (begin_form("warehouse_form", ImVec2(12, 8))) {
    text_row(ui, "Name *", "wh_name", f.name, {.width = 155, .hint = "e.g. Pune store"});
    text_row(ui, "Notes", "wh_notes", f.notes, {.width = 155, .hint = "Optional notes"});
    form_row(ui, "");
    checkbox(ui, "Use as default location", f.is_default);
    end_form();
  }
  space(ui, 4);
  begin_row(ui);
  const bool save = primary_button(ui, "Save location");
  // The `&&` short-circuits, so "Cancel edit" is only drawn when editing a stored location.
  const bool cancel = f.id != 0 && button(ui, "Cancel edit");
  end_row(ui);
  // Save takes precedence over cancel. Its result is ignored because a refusal already lands on
  // s.error.
  if (save) {
    (void)save_location_form(s, db);
  } else if (cancel) {
    // Clearing the form and its snapshot together leaves nothing flagged as unsaved.
    s.warehouse_form = s.location_as_opened = Warehouse{};
  }
}

void locations_column(GodownsScreen& s, Ui& ui, Db& db) {
  section_heading(ui, "Locations");
  label(ui, styled("Select a location to view its available stock.").make_weak().wrapped());
  LocationRequests req;
  location_list(s, ui, req);
  // A selection only re-reads the stock list, not the whole screen. A delete runs its own full
  // reload afterwards.
  if (req.select) {
    s.selected_warehouse = *req.select;
    load_godown_stock(s, db);
  }
  if (req.remove) delete_location(s, db, *req.remove);
  location_form(s, ui, db);
}

void stock_row(Ui& ui, const StockRow& r, std::size_t i, RowRequest&) {
  text_cell(ui, std::to_string(i + 1));
  text_cell(ui, r.product_name);
  text_cell(ui, r.category_name.empty() ? std::string("—") : r.category_name);
  StyledText qty = styled(quantity_text(r.qty));
  // For example, -0.5 is red, 0.0004 is dimmed, and 2.000 is shown plainly.
  if (r.qty < 0)
    qty.colored(ui.dark ? kNegativeDark : kNegativeLight);
  else if (r.qty < kEmptyQty)
    qty.make_weak();
  text_cell(ui, qty);
  text_cell(ui, r.unit);
}

void stock_column(GodownsScreen& s, Ui& ui) {
  section_heading(ui, "Stock at " + warehouse_name_of(s.warehouses, s.selected_warehouse));
  weak_text(ui, "Quantities shown are available at the selected location.");
  space(ui, 6);
  const ListPage page{
      .grid_id = "godown_stock",
      .heads = {"S.No.", "Item", "Category", "Quantity", "Unit"},
  };
  // For example, 80 points of space still gives a 120-point list, and 900 points is capped at 505.
  const float height = std::clamp(ImGui::GetContentRegionAvail().y, 120.0f, kStockListMaxHeight);
  begin_vscroll(ui, "godown_stock_list", height);
  // The stock rows offer no actions, so any row request is discarded.
  [[maybe_unused]] const RowRequest none = list_grid(ui, page, vector_source(s.location_stock, stock_row));
  if (s.location_stock.empty()) text(ui, "No stockable products found for this location.");
  end_vscroll(ui);
}

// A fixed-size top-down column inside the side-by-side row of the overview.
template <class Body>
void column(Ui& ui, const char* id, float width, float height, Body&& body) {
  ImGui::BeginChild(id, ImVec2(width, height), false, ImGuiWindowFlags_NoBackground);
  {
    // The scope keeps the widget ids of the two columns apart.
    IdScope scope(ui, id);
    body();
  }
  ImGui::EndChild();
}

void overview_tab(GodownsScreen& s, Ui& ui, Db& db) {
  stat_cards(s, ui);
  space(ui, 12);
  // The columns are at least 520 points tall. Anything taller than the window scrolls within the
  // page.
  const float height = std::max(ImGui::GetContentRegionAvail().y, kMinColumnHeight);
  begin_hscroll(ui, "godown_locations");
  column(ui, "locations_column", kLocationsWidth, height, [&] { locations_column(s, ui, db); });
  ImGui::SameLine(0, 8);
  vertical_separator(ui);
  ImGui::SameLine(0, 8);
  column(ui, "stock_column", kStockWidth, height, [&] { stock_column(s, ui); });
  end_hscroll(ui);
}

void tab_bar(GodownsScreen& s, Ui& ui) {
  static constexpr std::pair<GodownsTab, const char*> kTabs[] = {
      {GodownsTab::Overview, "Overview & stock"},
      {GodownsTab::Transfer, "Transfer stock"},
      {GodownsTab::StockCounts, "Stock counts"},
  };
  begin_row(ui);
  for (const auto& [tab, caption] : kTabs)
    if (selectable(ui, caption, s.tab == tab)) s.tab = tab;
  end_row(ui);
}

}  // namespace

GodownsScreen::GodownsScreen(Db& db) { reload_godowns(*this, db); }

void reload_godowns(GodownsScreen& s, Db& db) {
  // The defaults filled in below are no edit of a row or count nobody touched.
  const bool transfer_typed = has_unsaved_transfer(s);
  const bool count_typed = has_unsaved_count(s);
  std::string first_error;
  // Only the first failure's message is kept, and later ones are dropped.
  auto note = [&first_error](const std::string& e) {
    if (first_error.empty()) first_error = e;
  };

  auto warehouses = list_warehouses(db);
  if (warehouses) {
    s.warehouses = std::move(*warehouses);
    // A location deleted since it was chosen gives way to the default one.
    if (s.selected_warehouse != 0 && !listed(s.warehouses, s.selected_warehouse)) s.selected_warehouse = 0;
  } else {
    // A failed read empties the list, so the selection then finds no listed location and the stock
    // list stays empty.
    s.warehouses.clear();
    note(warehouses.error());
  }

  s.products.clear();
  if (auto products = list_products(db, "")) {
    // Services are skipped, so they can be neither transferred nor shown as stock.
    for (Product& p : *products)
      if (p.item_type != ItemType::Service) s.products.push_back(std::move(p));
  } else {
    note(products.error());
  }

  if (auto adjustments = list_adjustments(db)) {
    s.adjustments = std::move(*adjustments);
  } else {
    s.adjustments.clear();
    note(adjustments.error());
  }

  // The ids are filled only after the lists are read. A selection cleared above, or by
  // delete_location, falls back to the flagged location.
  if (s.selected_warehouse == 0) s.selected_warehouse = default_of(s.warehouses);
  if (s.transfer_from == 0) s.transfer_from = s.selected_warehouse;
  // "To" takes the first location that differs from "From". With fewer than two locations it stays
  // 0, and the transfer is refused as having no destination.
  if (s.transfer_to == 0 && s.warehouses.size() >= 2) {
    for (const Warehouse& w : s.warehouses) {
      if (w.id != s.transfer_from) {
        s.transfer_to = w.id;
        break;
      }
    }
  }
  // The check `<= 0` also catches a negative id.
  if (s.adjustment_form.warehouse_id <= 0) s.adjustment_form.warehouse_id = s.selected_warehouse;
  // Only an untouched row or count gets a new snapshot, which now includes the filled defaults.
  // Typed work keeps its old snapshot and stays flagged as unsaved.
  if (!transfer_typed) s.transfer_as_left = s.transfer_row();
  if (!count_typed) s.count_as_opened = s.adjustment_form;

  // The stock is read last, once the selection has its default.
  if (auto failed = read_location_stock(s, db)) note(*failed);
  // The error line is overwritten, so a fully successful reload clears an earlier message.
  s.error = std::move(first_error);
}

void load_godown_stock(GodownsScreen& s, Db& db) {
  // A successful read leaves the error line as it was.
  if (auto failed = read_location_stock(s, db)) s.error = *failed;
}

std::string warehouse_name_of(const std::vector<Warehouse>& warehouses, Id id) {
  for (const Warehouse& w : warehouses)
    if (w.id == id) return w.name;
  return "—";
}

std::size_t stocked_items(const std::vector<StockRow>& stock) {
  // For example, -2 and 0.5 count as stocked, while 0.001 and 0 do not.
  return static_cast<std::size_t>(
      std::count_if(stock.begin(), stock.end(), [](const StockRow& r) { return std::abs(r.qty) > kEmptyQty; }));
}

std::string quantity_text(double qty) { return format_value("%.3f", qty); }

bool save_location_form(GodownsScreen& s, Db& db) {
  auto saved = save_warehouse(db, s.warehouse_form);
  if (!saved) {
    s.error = saved.error();
    return false;
  }
  s.set_flash("Warehouse saved.");
  // The form is emptied before the reload, so the reload sees no unsaved location.
  s.warehouse_form = s.location_as_opened = Warehouse{};
  reload_godowns(s, db);
  return true;
}

bool has_unsaved_location(const GodownsScreen& s) { return s.warehouse_form != s.location_as_opened; }

std::string unsaved_location_name(const GodownsScreen& s) {
  // An edited location is named by its stored name from the snapshot, not by the name being typed.
  return s.warehouse_form.id == 0 ? "new warehouse" : "warehouse " + s.location_as_opened.name;
}

void delete_location(GodownsScreen& s, Db& db, Id id) {
  if (auto done = delete_warehouse(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Warehouse deleted.");
  // Setting the selection to 0 lets the reload pick the default location, even if a different
  // location was deleted.
  s.selected_warehouse = 0;
  reload_godowns(s, db);
}

void show_godowns(GodownsScreen& s, Ui& ui, Db& db) {
  page_header(ui, "Warehouses & inventory");
  weak_text(ui, "Manage stock by location, transfer items between warehouses, and reconcile physical counts.");
  space(ui, 6);
  show_status_lines(ui, s);
  tab_bar(s, ui);
  space(ui, 8);
  begin_page_scroll(ui, "godowns_tab_page");
  // Only the active tab is drawn, and each tab reads the shared state.
  switch (s.tab) {
    case GodownsTab::Overview: overview_tab(s, ui, db); break;
    case GodownsTab::Transfer: show_godown_transfer(s, ui, db); break;
    case GodownsTab::StockCounts: show_stock_counts(s, ui, db); break;
  }
  end_page_scroll(ui);
}

}  // namespace qv
