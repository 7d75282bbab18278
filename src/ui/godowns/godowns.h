#pragma once
// The Godowns screen ("Warehouses & inventory"): the stock locations with their add/edit form
// and the stock held at the selected one, transfers between locations, and physical stock
// counts. Three tabs share one state; storage rules (names, the default flag, refusals, the
// movements themselves) are the warehouse, stock and stock-count stores'.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/sqlite.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "models/product.h"
#include "models/stock.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

enum class GodownsTab { Overview, Transfer, StockCounts };

// One per application, for its whole life: the choices of the transfer tab and a half-typed
// location form survive reloads, tab changes and visits to other screens.
struct GodownsScreen : StatusLines {
  GodownsScreen() = default;
  // The state below, then reload_godowns once.
  explicit GodownsScreen(Db& db);

  std::vector<Warehouse> warehouses;      // the default first, then by name
  Warehouse warehouse_form;               // id 0 = a new location
  std::vector<StockRow> location_stock;   // every stockable product at selected_warehouse
  std::vector<Product> products;          // every product that is not a service, by name
  std::vector<StockAdjustment> adjustments;  // every count without lines, newest first
  StockAdjustment adjustment_form = StockAdjustment::make();  // the count in the editor
  Id selected_warehouse = 0;  // 0 = none
  Id transfer_product = 0;    // 0 = none
  Id transfer_from = 0;
  Id transfer_to = 0;
  double transfer_qty = 1.0;
  bool editor_open = false;  // the stock-count tab shows the editor instead of the list
  GodownsTab tab = GodownsTab::Overview;

  // The transfer tab's choices, as one value.
  struct TransferRow {
    Id product = 0, from = 0, to = 0;
    double qty = 1.0;
    friend bool operator==(const TransferRow&, const TransferRow&) = default;
  };
  [[nodiscard]] TransferRow transfer_row() const {
    return {transfer_product, transfer_from, transfer_to, transfer_qty};
  }
  // What the location form, the transfer row and the count in the editor held when each was
  // opened, cleared, carried out or last stored (and, while untouched, after a reload filled in
  // its defaults): what differs from them is typed work nobody saved.
  Warehouse location_as_opened;
  TransferRow transfer_as_left;
  StockAdjustment count_as_opened = StockAdjustment::make();
};

// Re-reads the locations, the stockable products and the counts; fills the ids still 0 (the
// selection, the transfer ends, the count's warehouse) and re-reads the selected stock. A
// selection naming a location that is gone falls back to the default one. The error line ends
// up holding the first failed read's message, or empty.
void reload_godowns(GodownsScreen& s, Db& db);
// location_stock := the stock of the selected location; empty when it names no listed one.
// A failed read empties the list and shows its message.
void load_godown_stock(GodownsScreen& s, Db& db);
void show_godowns(GodownsScreen& s, Ui& ui, Db& db);

// ---- Overview ---------------------------------------------------------------------------

// The name of the listed warehouse with this id; "—" when none has it.
[[nodiscard]] std::string warehouse_name_of(const std::vector<Warehouse>& warehouses, Id id);
// The entries holding more than 0.001 either way.
[[nodiscard]] std::size_t stocked_items(const std::vector<StockRow>& stock);
// A stock quantity with three decimals.
[[nodiscard]] std::string quantity_text(double qty);
// "Save location": stores the form; success empties it, reloads and says "Warehouse saved.".
// True when stored.
bool save_location_form(GodownsScreen& s, Db& db);
// Whether the location form holds a name, notes or flag that differs from what it was opened
// (or emptied) with.
[[nodiscard]] bool has_unsaved_location(const GodownsScreen& s);
// The close prompt's name for it: "warehouse Pune store", "new warehouse".
[[nodiscard]] std::string unsaved_location_name(const GodownsScreen& s);
// Deletes a location without asking; success says "Warehouse deleted." and selects the default.
void delete_location(GodownsScreen& s, Db& db, Id id);

// ---- Transfer ---------------------------------------------------------------------------

// The "Transfer stock" tab.
void show_godown_transfer(GodownsScreen& s, Ui& ui, Db& db);
// The drop-down of the product combo box: a click sets `product_id`.
void transfer_product_picker(Ui& ui, const std::vector<Product>& products, Id& product_id);
// The row "From", "To", "Qty", "Transfer"; true when "Transfer" was clicked.
[[nodiscard]] bool godown_transfer_form(GodownsScreen& s, Ui& ui);
// Moves the chosen quantity. An end that names no listed location is refused ("Select a
// source godown." / "Select a destination godown.") before the store is asked, so nothing
// moves; the store's refusals land on the error line. Success: "Stock transferred." and a reload.
// True when moved.
bool transfer_chosen_stock(GodownsScreen& s, Db& db);
// Whether the transfer row differs from what it held at the start or after the last transfer.
[[nodiscard]] bool has_unsaved_transfer(const GodownsScreen& s);

// ---- Stock counts -------------------------------------------------------------------------

// The "Stock counts" tab: the list, or the editor while editor_open.
void show_stock_counts(GodownsScreen& s, Ui& ui, Db& db);
// The list of counts with "Open", "Post" and "Del", and what they ask for.
void stock_count_list(GodownsScreen& s, Ui& ui, Db& db);
// Date, godown, notes and status; labels only for a posted count.
void stock_count_header(GodownsScreen& s, Ui& ui, Db& db);
// The drop-down of the count's godown combo box: a click moves the count to that warehouse and
// re-reads the book quantities of its lines (the counted ones stay).
void stock_count_warehouse_picker(GodownsScreen& s, Ui& ui, Db& db);
// The line grid, drawn only where visible.
void stock_count_lines(GodownsScreen& s, Ui& ui, Db& db);
// One line per stockable product with book and counted at the warehouse's present quantity.
[[nodiscard]] Result<std::vector<StockAdjustmentLine>> stock_count_lines_from_products(const GodownsScreen& s,
                                                                                      Db& db);
// "Save draft", "Post adjustment" (a stored draft) and "Back".
void stock_count_actions(GodownsScreen& s, Ui& ui, Db& db);
// What "Save draft" does: the count stored as a draft, "Draft saved.", the list read again and
// the editor closed. True when stored; a refusal stays on the error line, the editor open.
bool save_stock_count_draft(GodownsScreen& s, Db& db);
// Whether the editor is open on a draft that differs from what it was opened with.
[[nodiscard]] bool has_unsaved_count(const GodownsScreen& s);
// The close prompt's name for it: "stock count of 2026-12-17", "new stock count".
[[nodiscard]] std::string unsaved_count_name(const GodownsScreen& s);

// Sets line n's product (and its description, unit, book and counted quantity). A product
// already on another line of the count is refused with a message and the line is left as it
// was: one count holds one line per product, so posting can never let a later line silently
// overrule an earlier one.
[[nodiscard]] Result<void> pick_count_product(GodownsScreen& s, Db& db, std::size_t line, Id product_id);
// The refusal for a count holding two lines of one product (drafts stored before the rule);
// none when every product has one line.
[[nodiscard]] std::optional<std::string> duplicate_count_line(const StockAdjustment& count);
// counted − book rounded to three decimals, half away from zero.
[[nodiscard]] double count_variance(const StockAdjustmentLine& line);
// The quantity of every stockable product in the warehouse (absent: 0).
[[nodiscard]] Result<std::unordered_map<Id, double>> book_quantities(Db& db, Id warehouse_id);

}  // namespace qv
