#include "ui/purchases/purchase_editor.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "models/money.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"
#include "ui/purchases/purchase_actions.h"

namespace qv {
namespace {

const Warehouse* find_warehouse(const std::vector<Warehouse>& warehouses, std::int64_t id) {
  auto it = std::find_if(warehouses.begin(), warehouses.end(), [&](const Warehouse& w) { return w.id == id; });
  return it == warehouses.end() ? nullptr : &*it;
}

// "— Select —" until a supplier is chosen; a chosen one that has left the list shows nothing.
std::string supplier_box_text(const std::vector<Party>& suppliers, Id picked) {
  if (picked == 0) return "— Select —";
  auto it = std::find_if(suppliers.begin(), suppliers.end(), [&](const Party& p) { return p.id == picked; });
  return it != suppliers.end() ? it->name : std::string();
}

// A label level with the framed widgets of the row.
void cell_label(Ui& ui, std::string_view text) { text_cell(ui, text); }

void number_and_date_row(Ui& ui, PurchaseBill& bill, bool read_only) {
  next_row();
  cell_label(ui, "Bill No");
  next_cell();
  ImGui::AlignTextToFramePadding();
  label(ui, ink_text(ui, bill.bill_no).make_strong());
  cell_label(ui, "Date");
  next_cell();
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, ymd(bill.bill_date));
  } else {
    date_field(ui, "pur_date", bill.bill_date, 120);
  }
}

void godown_row(Ui& ui, PurchaseBill& bill, const std::vector<Warehouse>& warehouses, bool read_only) {
  next_row();
  cell_label(ui, "Godown");
  next_cell();
  const Warehouse* chosen = find_warehouse(warehouses, bill.warehouse_id);
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, chosen ? chosen->name : "—");
  } else if (begin_combo(ui, "pur_wh", chosen ? chosen->name : "— Select —", 180)) {
    godown_picker(ui, warehouses, bill.warehouse_id);
    end_combo(ui);
  }
  next_cell();
  ImGui::AlignTextToFramePadding();
  weak_text(ui, "Stock received into");
  next_cell();
}

void supplier_row(Ui& ui, PurchaseBill& bill, const std::vector<Party>& suppliers, const BusinessProfile& business,
                  Id& picked_supplier_id, bool read_only) {
  next_row();
  cell_label(ui, "Supplier *");
  next_cell();
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, bill.supplier_name);
  } else if (begin_combo(ui, "pur_sup", supplier_box_text(suppliers, picked_supplier_id), 260)) {
    Party chosen;
    chosen.id = -1;  // stays -1 unless a row is clicked
    party_picker(ui, suppliers, picked_supplier_id, chosen);
    end_combo(ui);
    // Applied before the supply type is drawn, so this frame already shows its effect.
    if (chosen.id != -1) {
      picked_supplier_id = chosen.id;
      bill.set_party(chosen, business.state_code);
    }
  }
  cell_label(ui, bill.inter_state ? "IGST" : "CGST+SGST");
  next_cell();
}

void totals_line(Ui& ui, const PurchaseBill& bill) {
  const double tax = bill.cgst_total + bill.sgst_total + bill.igst_total;
  label(ui, styled("Taxable " + rupee_text(bill.taxable_total) + "  ·  Tax " + rupee_text(tax) + "  ·  Grand " +
                   rupee_text(bill.grand_total))
                .make_strong()
                .colored(ui.dark ? palette(true).text : kInk));
}

}  // namespace

void purchase_header_grid(Ui& ui, PurchaseBill& bill, const std::vector<Party>& suppliers,
                          const std::vector<Warehouse>& warehouses, const BusinessProfile& business,
                          Id& picked_supplier_id, bool read_only) {
  number_and_date_row(ui, bill, read_only);
  godown_row(ui, bill, warehouses, read_only);
  supplier_row(ui, bill, suppliers, business, picked_supplier_id, read_only);
}

void purchase_editor(Ui& ui, PurchasesScreen& s, Db& db, bool read_only) {
  begin_hscroll(ui, "purchase_details");
  if (begin_grid("pur_hdr", 4, {.striped = false, .spacing = ImVec2(10, 6)})) {
    purchase_header_grid(ui, s.form, s.suppliers, s.warehouses, s.business, s.picked_supplier_id, read_only);
    end_grid();
  }
  end_hscroll(ui);

  space(ui, 8);
  totals_line(ui, s.form);
  space(ui, 10);
  begin_row(ui);
  purchase_actions(ui, s, db, read_only);
  end_row(ui);
}

}  // namespace qv
