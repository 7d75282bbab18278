#include "ui/purchase_orders/purchase_order_editor.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "models/enums.h"
#include "models/money.h"
#include "models/order_estimate.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"
#include "ui/purchase_orders/purchase_order_actions.h"

namespace qv {
namespace {

constexpr float kItemsColumnMin = 40.0f;
constexpr float kLineRowHeight = kMinInteractHeight;
constexpr const char* kSelect = "— Select —";

std::string row_id(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }

const Warehouse* find_warehouse(const std::vector<Warehouse>& warehouses, std::int64_t id) {
  auto it = std::find_if(warehouses.begin(), warehouses.end(), [&](const Warehouse& w) { return w.id == id; });
  return it == warehouses.end() ? nullptr : &*it;
}

// The closed text of the supplier combo: a supplier gone from the list shows nothing, though
// the order keeps its name and can still be saved.
std::string supplier_combo_text(const std::vector<Party>& suppliers, Id picked) {
  if (picked == 0) return kSelect;
  auto it = std::find_if(suppliers.begin(), suppliers.end(), [&](const Party& p) { return p.id == picked; });
  return it != suppliers.end() ? it->name : std::string();
}

// A label level with the framed widgets of the row, in the next cell.
void value_cell(Ui& ui, const StyledText& t) { text_cell(ui, t); }

void number_and_date_row(Ui& ui, PurchaseOrder& form, bool read_only) {
  next_row();
  text_cell(ui, "PO No");
  value_cell(ui, ink_text(ui, form.po_no));
  text_cell(ui, "Date");
  if (read_only) {
    text_cell(ui, ymd(form.po_date));
  } else {
    next_cell();
    date_field(ui, "po_date", form.po_date, 110);
  }
}

void supplier_row(Ui& ui, PurchaseOrder& form, const std::vector<Party>& suppliers, Id& picked, bool read_only) {
  next_row();
  text_cell(ui, "Supplier *");
  if (read_only) {
    text_cell(ui, form.supplier_name);
  } else {
    next_cell();
    if (begin_combo(ui, "po_sup", supplier_combo_text(suppliers, picked), 240)) {
      Party chosen;
      chosen.id = -1;  // stays -1 unless a row is clicked
      party_picker(ui, suppliers, picked, chosen);
      end_combo(ui);
      if (chosen.id != -1) {
        picked = chosen.id;
        form.set_party(chosen);
      }
    }
  }
  pill_cell(ui, to_text(form.status), po_status_colors(form.status), kMinInteractHeight);
  next_cell();
}

void godown_row(Ui& ui, PurchaseOrder& form, const std::vector<Warehouse>& warehouses, bool read_only) {
  next_row();
  text_cell(ui, "Godown");
  const Warehouse* chosen = find_warehouse(warehouses, form.warehouse_id);
  if (read_only) {
    text_cell(ui, chosen ? chosen->name : "—");
  } else {
    next_cell();
    if (begin_combo(ui, "po_wh", chosen ? chosen->name : kSelect, 180)) {
      godown_picker(ui, warehouses, form.warehouse_id);
      end_combo(ui);
    }
  }
  next_cell();
  ImGui::AlignTextToFramePadding();
  small_weak_text(ui, "Carried to bill on convert");
  next_cell();
}

void editable_line(Ui& ui, std::size_t i, LineItem& line, const std::vector<Product>& products, PoLineRequests& req) {
  next_cell(kItemsColumnMin);
  if (begin_combo(ui, row_id("po_p_", i), product_combo_text(products, line.product_id, line.description), 180)) {
    product_picker(ui, products, line.product_id, line.description, req.pending_pick, i);
    end_combo(ui);
  }
  next_cell(kItemsColumnMin);
  FieldOptions hsn;
  hsn.width = 60;
  text_field(ui, row_id("po_hsn_", i), line.hsn_sac, hsn);
  // The amounts are worked out again by the save, the PDF and the conversion.
  next_cell(kItemsColumnMin);
  number_field(ui, row_id("po_qty_", i), line.quantity,
               {.min = 0.001, .max = 1'000'000'000, .speed = 0.5f, .format = "%.2f", .width = 80});
  next_cell(kItemsColumnMin);
  number_field(ui, row_id("po_rate_", i), line.unit_price,
               {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110});
  next_cell(kItemsColumnMin);
  gst_rate_combo(ui, row_id("po_g_", i), line.gst_rate);
  next_cell(kItemsColumnMin);
  if (delete_icon_button(ui, "Remove line")) req.remove_line = i;
}

void read_only_line(Ui& ui, const LineItem& line) {
  text_cell(ui, line.description, kItemsColumnMin);
  text_cell(ui, line.hsn_sac, kItemsColumnMin);
  text_cell(ui, format_value("%.2f", line.quantity), kItemsColumnMin);
  text_cell(ui, format_value("%.2f", line.unit_price), kItemsColumnMin);
  text_cell(ui, rate_text(line.gst_rate), kItemsColumnMin);
  next_cell(kItemsColumnMin);
}

}  // namespace

void purchase_order_editor(Ui& ui, PurchaseOrdersScreen& s, bool read_only, Db& db) {
  begin_hscroll(ui, "purchase_order_details");
  if (begin_grid("po_hdr", 4, {.striped = false, .spacing = ImVec2(12, 8)})) {
    purchase_order_header_grid(ui, s.form, s.suppliers, s.warehouses, s.picked_supplier_id, read_only);
    end_grid();
  }
  end_hscroll(ui);
  space(ui, 8);

  // The grid draws over a copy, so a pick applied after it cannot pull a product from under it.
  const std::vector<Product> products = s.products;
  PoLineRequests requests;
  begin_hscroll(ui, "purchase_order_line_items");
  if (begin_grid("po_items", 7, {.striped = true, .spacing = ImVec2(6, 4)})) {
    purchase_order_items_grid(ui, s.form.items, read_only, products, requests);
    end_grid();
  }
  end_hscroll(ui);
  apply_po_line_requests(s.form, products, requests);

  if (!read_only && button(ui, "+ Line")) s.form.items.push_back(LineItem{});
  label(ui, ink_text(ui, po_estimate_text(s.form.items)).make_strong().colored(ui.dark ? palette(true).text : kInk));

  space(ui, 10);
  begin_row(ui);
  po_actions(ui, read_only, s, db);
  end_row(ui);
}

void purchase_order_header_grid(Ui& ui, PurchaseOrder& form, const std::vector<Party>& suppliers,
                                const std::vector<Warehouse>& warehouses, Id& picked_supplier_id, bool read_only) {
  number_and_date_row(ui, form, read_only);
  supplier_row(ui, form, suppliers, picked_supplier_id, read_only);
  godown_row(ui, form, warehouses, read_only);
}

void purchase_order_items_grid(Ui& ui, std::vector<LineItem>& lines, bool read_only,
                               const std::vector<Product>& products, PoLineRequests& requests) {
  head_row(ui, {"#", "Product", "HSN", "Qty", "Rate", "GST%", ""}, kItemsColumnMin);
  visible_rows(lines.size(), kLineRowHeight, [&](std::size_t i) {
    text_cell(ui, std::to_string(i + 1), kItemsColumnMin);
    if (read_only) read_only_line(ui, lines[i]);
    else editable_line(ui, i, lines[i], products, requests);
  });
}

void apply_po_line_requests(PurchaseOrder& form, const std::vector<Product>& products,
                            const PoLineRequests& requests) {
  if (const auto& pick = requests.pending_pick) {
    auto p = std::find_if(products.begin(), products.end(), [&](const Product& x) { return x.id == pick->second; });
    if (p != products.end() && pick->first < form.items.size()) form.apply_product(pick->first, *p);
  }
  if (requests.remove_line && form.items.size() > 1 && *requests.remove_line < form.items.size()) {
    form.items.erase(form.items.begin() + static_cast<std::ptrdiff_t>(*requests.remove_line));
  }
}

std::string po_estimate_text(const std::vector<LineItem>& lines) {
  return "Est. total incl. tax ≈ " + rupee_text(estimated_total_incl_tax(lines));
}

}  // namespace qv
