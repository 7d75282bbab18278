#include "ui/purchases/purchase_editor.h"

#include <imgui.h>

#include <string>

#include "models/money.h"
#include "ui/documents/header_cells.h"
#include "ui/documents/document_editor.h"
#include "ui/kit/kit.h"
#include "ui/purchases/purchase_actions.h"
#include "ui/purchases/purchase_kind.h"

namespace qv {
namespace {

using Frame = EditorFrame<PurchasesScreen>;

// Row 3: the supplier, whose state decides the supply type shown beside it.
void supplier_row(Ui& ui, PurchaseBill& bill, const std::vector<Party>& suppliers, const BusinessProfile& business,
                  Id& picked_supplier_id, bool read_only) {
  next_row();
  header_text_cell(ui, "Supplier *");
  if (auto chosen = header_party_cell(ui, "pur_sup", kPurchaseBillKind.party_box, suppliers, picked_supplier_id,
                                      bill.supplier_name, 260, read_only)) {
    // Applied before the supply type is drawn, so this frame already shows its effect.
    picked_supplier_id = chosen->id;
    bill.set_party(*chosen, business.state_code);
  }
  header_text_cell(ui, bill.inter_state ? "IGST" : "CGST+SGST");
  next_cell();
}

void header_rows(Frame& f) {
  PurchasesScreen& s = f.s;
  const HeaderLook& look = f.editor.kind->header;
  (void)header_number_date_row(f.ui, look, "Bill No", s.form.bill_no, "pur_date", s.form.bill_date, f.read_only);
  // Where a Finalized bill's goods are received.
  header_godown_row(f.ui, look, {.id = "pur_wh", .width = 180}, "Stock received into", s.warehouses,
                    s.form.warehouse_id, f.read_only);
  next_cell();
  supplier_row(f.ui, s.form, s.suppliers, s.business, s.picked_supplier_id, f.read_only);
}

// One line: the taxable amount, all the tax and the grand total of the bill.
std::string total_line(const PurchaseBill& bill, const BusinessProfile&) {
  const double tax = bill.cgst_total + bill.sgst_total + bill.igst_total;
  return "Taxable " + rupee_text(bill.taxable_total) + "  ·  Tax " + rupee_text(tax) + "  ·  Grand " +
         rupee_text(bill.grand_total);
}

// The editor body, top to bottom.
constexpr EditorSection<Frame> kPurchaseEditorSections[] = {
    {0, false, editor_header<PurchasesScreen>},
    {0, true, editor_barcode<PurchasesScreen>},
    {8, false, editor_items_heading<PurchasesScreen>},
    {0, false, editor_lines<PurchasesScreen>},
    {0, true, editor_add_line<PurchasesScreen>},
    {8, false, editor_total_line<PurchasesScreen>},
    {10, false, editor_actions<PurchasesScreen>},
    {0, false, editor_share_row<PurchasesScreen>},
    {12, false, editor_attachments<PurchasesScreen>},
};

const DocumentEditor<PurchasesScreen> kPurchaseEditor{
    .scope = "purchase",
    .kind = &kPurchaseBillKind,
    .desk = purchase_desk,
    .reload_list = reload_purchases,
    .details_area = "purchase_details",
    .header_grid = "pur_hdr",
    .header_spacing = ImVec2(10, 6),
    .header_rows = header_rows,
    .total_line = total_line,
    .actions = purchase_actions,
    .sections = kPurchaseEditorSections,
};

}  // namespace

void purchase_editor(Ui& ui, PurchasesScreen& s, Db& db, bool read_only) {
  (void)document_editor(kPurchaseEditor, s, ui, db, read_only);
}

}  // namespace qv
