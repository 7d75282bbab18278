#include "ui/purchase_orders/purchase_order_editor.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "models/enums.h"
#include "models/money.h"
#include "models/order_estimate.h"
#include "platform/dates.h"
#include "ui/documents/party_box.h"
#include "ui/documents/sections.h"
#include "ui/kit/kit.h"
#include "ui/documents/header_cells.h"
#include "ui/purchase_orders/purchase_order_actions.h"
#include "ui/purchase_orders/purchase_order_kind.h"

namespace qv {
namespace {

constexpr const char* kSelect = "— Select —";

void number_and_date_row(Ui& ui, PurchaseOrder& form, bool read_only) {
  next_row();
  text_cell(ui, "PO No");
  // The number is given by the first save; it is never typed here.
  text_cell(ui, ink_text(ui, form.po_no));
  text_cell(ui, "Date");
  header_date_cell(ui, "po_date", form.po_date, read_only);
}

void supplier_row(Ui& ui, PurchaseOrder& form, const std::vector<Party>& suppliers, Id& picked, bool read_only) {
  next_row();
  text_cell(ui, "Supplier *");
  if (read_only) {
    text_cell(ui, form.supplier_name);
  } else {
    next_cell();
    if (auto chosen = party_box(ui, "po_sup", suppliers, picked, form.supplier_name, kSelect, 240)) {
      picked = chosen->id;
      form.set_party(*chosen);
    }
  }
  pill_cell(ui, to_text(form.status), po_status_colors(form.status), kMinInteractHeight);
  next_cell();
}

void godown_row(Ui& ui, PurchaseOrder& form, const std::vector<Warehouse>& warehouses, bool read_only) {
  next_row();
  text_cell(ui, "Godown");
  header_godown_cell(ui, {.id = "po_wh", .width = 180}, warehouses, form.warehouse_id, read_only);
  next_cell();
  ImGui::AlignTextToFramePadding();
  small_weak_text(ui, "Carried to bill on convert");
  next_cell();
}

void details_section(PoEditorFrame& f) {
  begin_hscroll(f.ui, "purchase_order_details");
  if (begin_grid("po_hdr", 4, {.striped = false, .spacing = ImVec2(12, 8)})) {
    purchase_order_header_grid(f.ui, f.s.form, f.s.suppliers, f.s.warehouses, f.s.picked_supplier_id, f.read_only);
    end_grid();
  }
  end_hscroll(f.ui);
}

// Editing a quantity, rate or rate of tax recalculates nothing: an order keeps no amounts
// until the save, the PDF or the conversion works them out.
void lines_section(PoEditorFrame& f) {
  const PurchaseOrder& form = f.s.form;
  // The grid draws over a copy, so a pick applied after it cannot pull a product from under it.
  const std::vector<Product> products = f.s.products;
  LineRequests requests;
  line_grid(f.ui, kPurchaseOrderKind.lines, f.read_only, false, f.s.form.items, products, requests);
  apply_line_requests(f.s.form, products, requests, party_price_lookup(kPurchaseOrderKind, form, f.db), f.s,
                      kPurchaseOrderKind.only_line_error);
}

void add_line_section(PoEditorFrame& f) { add_line_button(f.ui, kPurchaseOrderKind.add_line, f.s.form.items); }

void estimate_section(PoEditorFrame& f) {
  StyledText t = styled(po_estimate_text(f.s.form.items)).make_strong();
  label(f.ui, t.colored(f.ui.dark ? palette(true).text : kInk));
}

void actions_section(PoEditorFrame& f) {
  begin_row(f.ui);
  f.next = po_actions(f.ui, f.read_only, f.s, f.db);
  end_row(f.ui);
}

// The editor body, top to bottom.
constexpr EditorSection<PoEditorFrame> kPurchaseOrderSections[] = {
    {0, false, details_section},   {8, false, lines_section},    {0, true, add_line_section},
    {0, false, estimate_section},  {10, false, actions_section},
};

}  // namespace

Navigation purchase_order_editor(Ui& ui, PurchaseOrdersScreen& s, bool read_only, Db& db) {
  PoEditorFrame f{s, ui, db, read_only};
  draw_sections<PoEditorFrame>(f, ui, read_only, kPurchaseOrderSections);
  return f.next;
}

void purchase_order_header_grid(Ui& ui, PurchaseOrder& form, const std::vector<Party>& suppliers,
                                const std::vector<Warehouse>& warehouses, Id& picked_supplier_id, bool read_only) {
  number_and_date_row(ui, form, read_only);
  supplier_row(ui, form, suppliers, picked_supplier_id, read_only);
  godown_row(ui, form, warehouses, read_only);
}

std::string po_estimate_text(const std::vector<LineItem>& lines) {
  return "Est. total incl. tax ≈ " + rupee_text(estimated_total_incl_tax(lines));
}

}  // namespace qv
