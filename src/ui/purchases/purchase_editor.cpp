#include "ui/purchases/purchase_editor.h"

#include <imgui.h>

#include <string>

#include "models/money.h"
#include "ui/documents/header_cells.h"
#include "ui/documents/sections.h"
#include "ui/kit/kit.h"
#include "ui/purchases/purchase_actions.h"
#include "ui/purchases/purchase_kind.h"

namespace qv {
namespace {

// One frame of the editor: made by purchase_editor, handed to every section.
struct PurchaseEditorFrame {
  PurchasesScreen& s;
  Ui& ui;
  Db& db;
  bool read_only;  // the bill is not a Draft
  DocumentDesk<PurchaseBill> desk;
};

void details_section(PurchaseEditorFrame& f) {
  begin_hscroll(f.ui, "purchase_details");
  if (begin_grid("pur_hdr", 4, {.striped = false, .spacing = ImVec2(10, 6)})) {
    purchase_header_grid(f.ui, f.s.form, f.s.suppliers, f.s.warehouses, f.s.business, f.s.picked_supplier_id,
                         f.read_only);
    end_grid();
  }
  end_hscroll(f.ui);
}

void barcode_section(PurchaseEditorFrame& f) { document_barcode(kPurchaseBillKind, f.desk, f.ui, f.db); }
void items_heading(PurchaseEditorFrame& f) { section_heading(f.ui, "Items"); }
void lines_section(PurchaseEditorFrame& f) { document_lines(kPurchaseBillKind, f.desk, f.ui, f.db, f.read_only); }
void add_line_section(PurchaseEditorFrame& f) { add_line_button(f.ui, kPurchaseBillKind.add_line, f.s.form.items); }

// One line: the taxable amount, all the tax and the grand total of the bill.
void totals_section(PurchaseEditorFrame& f) {
  const PurchaseBill& bill = f.s.form;
  const double tax = bill.cgst_total + bill.sgst_total + bill.igst_total;
  label(f.ui, styled("Taxable " + rupee_text(bill.taxable_total) + "  ·  Tax " + rupee_text(tax) + "  ·  Grand " +
                     rupee_text(bill.grand_total))
                  .make_strong()
                  .colored(f.ui.dark ? palette(true).text : kInk));
}

void actions_section(PurchaseEditorFrame& f) {
  begin_row(f.ui);
  purchase_actions(f.ui, f.s, f.db, f.read_only);
  end_row(f.ui);
}

void share_section(PurchaseEditorFrame& f) { document_share_row(kPurchaseBillKind, f.desk, f.ui); }

void attachments_part(PurchaseEditorFrame& f) { document_attachments(kPurchaseBillKind, f.desk, f.ui, f.db); }

// The editor body, top to bottom.
constexpr EditorSection<PurchaseEditorFrame> kPurchaseEditorSections[] = {
    {0, false, details_section},
    {0, true, barcode_section},
    {8, false, items_heading},
    {0, false, lines_section},
    {0, true, add_line_section},
    {8, false, totals_section},
    {10, false, actions_section},
    {0, false, share_section},
    {12, false, attachments_part},
};

// Row 1: the number the bill was given or proposed, and its date.
void number_and_date_row(Ui& ui, PurchaseBill& bill, bool read_only) {
  next_row();
  header_text_cell(ui, "Bill No");
  header_number_cell(ui, bill.bill_no);
  header_text_cell(ui, "Date");
  header_date_cell(ui, "pur_date", bill.bill_date, read_only);
}

// Row 2: where a Finalized bill's goods are received.
void godown_row(Ui& ui, PurchaseBill& bill, const std::vector<Warehouse>& warehouses, bool read_only) {
  next_row();
  header_text_cell(ui, "Godown");
  header_godown_cell(ui, {.id = "pur_wh", .width = 180}, warehouses, bill.warehouse_id, read_only);
  header_note_cell(ui, "Stock received into");
  next_cell();
}

// Row 3: the supplier, whose state decides the supply type shown beside it.
void supplier_row(Ui& ui, PurchaseBill& bill, const std::vector<Party>& suppliers, const BusinessProfile& business,
                  Id& picked_supplier_id, bool read_only) {
  next_row();
  header_text_cell(ui, "Supplier *");
  // The box names only a supplier of the list; the stored name shows while read-only.
  const std::string_view shown_name = read_only ? std::string_view(bill.supplier_name) : std::string_view();
  if (auto chosen =
          header_party_cell(ui, "pur_sup", suppliers, picked_supplier_id, shown_name, "— Select —", 260, read_only)) {
    // Applied before the supply type is drawn, so this frame already shows its effect.
    picked_supplier_id = chosen->id;
    bill.set_party(*chosen, business.state_code);
  }
  header_text_cell(ui, bill.inter_state ? "IGST" : "CGST+SGST");
  next_cell();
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
  PurchaseEditorFrame f{s, ui, db, read_only, purchase_desk(s)};
  draw_sections<PurchaseEditorFrame>(f, ui, read_only, kPurchaseEditorSections);
}

}  // namespace qv
