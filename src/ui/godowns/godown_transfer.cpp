// The "Transfer stock" tab of the Godowns screen.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "db/stock.h"
#include "ui/godowns/godowns.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr double kMaxQty = 1'000'000'000.0;

std::string product_shown(const std::vector<Product>& products, Id id) {
  for (const Product& p : products)
    if (p.id == id) return p.name;
  return "— Product —";
}

bool listed(const std::vector<Warehouse>& warehouses, Id id) {
  return std::any_of(warehouses.begin(), warehouses.end(), [id](const Warehouse& w) { return w.id == id; });
}

void godown_combo(GodownsScreen& s, Ui& ui, const char* caption, const char* id, Id& field) {
  ImGui::AlignTextToFramePadding();
  text(ui, caption);
  if (begin_combo(ui, id, warehouse_name_of(s.warehouses, field), 140)) {
    godown_picker(ui, s.warehouses, field);
    end_combo(ui);
  }
}

}  // namespace

void transfer_product_picker(Ui& ui, const std::vector<Product>& products, Id& product_id) {
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    ImGui::PushID(static_cast<int>(i));
    if (selectable(ui, p.name, p.id == product_id)) product_id = p.id;
    ImGui::PopID();
  }
}

bool godown_transfer_form(GodownsScreen& s, Ui& ui) {
  begin_row(ui);
  godown_combo(s, ui, "From", "xfer_from", s.transfer_from);
  godown_combo(s, ui, "To", "xfer_to", s.transfer_to);
  ImGui::AlignTextToFramePadding();
  text(ui, "Qty");
  number_field(ui, "xfer_qty", s.transfer_qty, {.min = 0.001, .max = kMaxQty, .speed = 0.5f, .format = "%.3f", .width = 110});
  ButtonOptions strong;
  strong.strong = true;
  const bool clicked = button(ui, "Transfer", strong);
  end_row(ui);
  return clicked;
}

bool transfer_chosen_stock(GodownsScreen& s, Db& db) {
  // The two ends must be locations that exist: "—" (none) or one deleted since would let the
  // store take stock out of the source for a destination that cannot receive it.
  if (!listed(s.warehouses, s.transfer_from)) {
    s.error = "Select a source godown.";
    return false;
  }
  if (!listed(s.warehouses, s.transfer_to)) {
    s.error = "Select a destination godown.";
    return false;
  }
  // "— Product —" is named as such rather than reported as a product that no longer exists;
  // equal ends are the store's first refusal, also without a product.
  if (s.transfer_from != s.transfer_to &&
      std::none_of(s.products.begin(), s.products.end(), [&](const Product& p) { return p.id == s.transfer_product; })) {
    s.error = "Select a product to transfer.";
    return false;
  }
  auto done = transfer_stock(db, s.transfer_product, s.transfer_from, s.transfer_to, s.transfer_qty);
  if (!done) {
    s.error = done.error();
    return false;
  }
  s.set_flash("Stock transferred.");
  reload_godowns(s, db);
  // The row keeps its choices for the next transfer; they are carried out, not pending.
  s.transfer_as_left = s.transfer_row();
  return true;
}

bool has_unsaved_transfer(const GodownsScreen& s) { return s.transfer_row() != s.transfer_as_left; }

void show_godown_transfer(GodownsScreen& s, Ui& ui, Db& db) {
  section_heading(ui, "Transfer stock between godowns");
  begin_hscroll(ui, "godown_transfer_product");
  begin_row(ui);
  if (begin_combo(ui, "xfer_prod", product_shown(s.products, s.transfer_product), 280)) {
    transfer_product_picker(ui, s.products, s.transfer_product);
    end_combo(ui);
  }
  end_row(ui);
  end_hscroll(ui);
  begin_hscroll(ui, "godown_transfer_details");
  const bool clicked = godown_transfer_form(s, ui);
  end_hscroll(ui);
  if (clicked) (void)transfer_chosen_stock(s, db);
}

}  // namespace qv
