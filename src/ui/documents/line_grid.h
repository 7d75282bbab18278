#pragma once
// The line grid every document editor shares: one row per line with the product pick, HSN/SAC,
// quantity, unit, rate, discount and GST rate, and for the kinds that keep line amounts their
// taxable and tax columns and a side grid of line totals with the delete buttons. A kind says
// which columns it shows and what its widgets are called in a LineGridLook; the grid only
// records what the user asked for (LineRequests), and apply_line_requests carries it out after
// the grid with the kind's price lookup handed in.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "models/ids.h"
#include "models/line_item.h"
#include "models/line_price.h"
#include "models/product.h"
#include "ui/kit/grid.h"
#include "ui/kit/pickers.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

// The largest quantity a line takes (a bill of screws runs into millions).
inline constexpr double kMaxLineQuantity = 1'000'000'000.0;

// The optional columns of a line grid.
enum LineColumns : unsigned {
  kLineNumberColumn = 1u << 0,  // "#": the line's position from 1
  kLineUnitColumn = 1u << 1,    // the unit text
  kLineTaxableColumn = 1u << 2, // the taxable amount
  kLineNoDiscountColumn = 1u << 3, // leaves the discount out (kinds whose lines take no discount)
  kLineTotalColumn = 1u << 4,   // the line total in the grid itself, before the delete button
  kLineTaxColumns = 1u << 5,    // the taxes of the kind (CGST + SGST or IGST)
  kLineAmountColumns = kLineTaxableColumn | kLineTaxColumns,
};

struct LineGridLook {
  const char* area_id;        // the horizontal scroll area, e.g. "invoice_line_items"
  const char* grid_id;        // e.g. "inv_items"
  const char* product_prefix; // product combo ids: prefix + line index, e.g. "prod_pick_"
  const char* gst_prefix;     // GST rate combo ids, e.g. "item_gst_"
  const char* field_prefix;   // the other fields: prefix + "hsn_" / "qty_" / "unit_" / "rate_" / "disc_" + index
  unsigned columns = 0;       // LineColumns
  const char* hsn_head = "HSN/SAC";
  float hsn_width = 70;
  const char* delete_tooltip = "Delete this line item";
  // The side grid of line totals and delete buttons (e.g. "inv_item_summary"); null: the
  // delete button is the grid's own last column and no line total is shown.
  const char* summary_id = nullptr;
  // The quantity and rate fields (the read-only quantity shows in the quantity's format).
  NumberSpec quantity{.min = 0.001, .max = kMaxLineQuantity, .speed = 0.5f, .format = "%.2f", .width = 80};
  NumberSpec rate{.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110};
  // The read-only rate and discount cells, each kind's own apart from its fields' formats.
  const char* read_only_rate = "%.2f";
  const char* read_only_discount = "%.1f%%";
};

// What the grid asks for while it is drawn; applied right after it.
struct LineRequests {
  PendingPick pending_pick;               // (line index, product id) from a product box
  std::optional<std::size_t> remove_line; // a line's delete button
  bool lines_changed = false;             // a quantity, rate, discount or GST rate changed
};

// The grid (and its side grid) for one frame. Read-only shows labels; amounts are the stored
// ones, so a line changed in this frame shows its new amounts from the next frame on.
void line_grid(Ui& ui, const LineGridLook& look, bool read_only, bool inter_state, std::vector<LineItem>& lines,
               const std::vector<Product>& products, LineRequests& requests);

// The stored price of a product for the document's party (special price, purchase cost);
// none when there is none.
using PartyPriceLookup = std::function<std::optional<double>(Id product_id)>;

// The product in the list with this id; null when it has gone from the list since it was drawn.
[[nodiscard]] const Product* find_product(const std::vector<Product>& products, Id id);

// Carries out one frame's requests on any document kind: the product pick at the party's price
// (a product gone from the list changes nothing), the removal of a line (never the only one:
// `only_line_error`, when given, goes to the error line), then the recalculation of the kinds
// that keep line amounts (`recalculate`; null: the kind keeps none).
template <class Doc>
void apply_line_requests(Doc& doc, const std::vector<Product>& products, const LineRequests& requests,
                         const PartyPriceLookup& price, StatusLines& status, const char* only_line_error,
                         std::type_identity_t<double (Doc::*)()> recalculate) {
  if (requests.pending_pick) {
    if (const Product* p = find_product(products, requests.pending_pick->second))
      apply_product_pick(doc, requests.pending_pick->first, *p, price ? price(p->id) : std::nullopt);
  }
  bool changed = requests.lines_changed;
  if (requests.remove_line) {
    if (doc.items.size() <= 1) {
      if (only_line_error) status.error = only_line_error;
    } else if (*requests.remove_line < doc.items.size()) {
      doc.items.erase(doc.items.begin() + static_cast<std::ptrdiff_t>(*requests.remove_line));
      changed = true;
    }
  }
  if (changed && recalculate) (void)(doc.*recalculate)();
}

// The line check of a save for the kinds that drop blank lines (no description and no price):
// they go, and when none is left the default line comes back and `error` goes to the error line.
// True when lines remain to be saved.
[[nodiscard]] bool keep_saved_lines(std::vector<LineItem>& lines, StatusLines& status, const char* error);

// "+ Add line" (or the kind's caption): appends the default line, whose amounts are all 0.
void add_line_button(Ui& ui, const char* caption, std::vector<LineItem>& lines);

}  // namespace qv
