/*
 * Describes the invoice editor as data for the shared document editor. kInvoiceEditor names the
 * invoice kind, its list reload, the header rows, the action bar and the ordered body sections,
 * and invoice_editor hands it to document_editor. The header grid is built row by row: number and
 * date, due date with payment terms, godown, customer with tax type, then place of supply and
 * GSTIN. The due date follows the invoice date and the chosen term until the user types one. The
 * screen's due_date_typed flag tracks this, and picking a term clears it again.
 */
#include "ui/invoices/invoice_editor.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>

#include "platform/dates.h"
#include "ui/documents/header_cells.h"
#include "ui/invoices/invoice_actions.h"
#include "ui/invoices/invoice_kind.h"
#include "ui/invoices/invoice_transport.h"
#include "ui/kit/grid.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {


// Half the header grid's 12 points between cells pads each cell; the tax type wraps no
// narrower than this.
constexpr float kHeaderCellPadding = 6.0f;
constexpr float kTaxTypeMinWidth = 100.0f;

// A caption cell of the header grid.
void caption(Ui& ui, std::string_view text) { text_cell(ui, text); }

// Only when the number/date row reports a change does follow_due_date run, with the typed flag
// deciding whether the due date moves.
void header_row_number_and_date(Ui& ui, Invoice& inv, const BusinessProfile& business, bool due_date_typed,
                                bool read_only) {
  // A due date the user did not type follows the date; the terms stay.
  if (header_number_date_row(ui, kInvoiceKind.header, "Invoice No", inv.invoice_no, "inv_date", inv.invoice_date, read_only))
    follow_due_date(business, inv, due_date_typed);
}

// When read-only, the due date is plain text aligned to frame padding so it lines up with the
// field rows around it.
void header_row_due(Ui& ui, Invoice& inv, const BusinessProfile& business, bool& due_date_typed, bool read_only) {
  next_row();
  caption(ui, "Due date");
  next_cell();
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, ymd(inv.due_date));
  } else {
    invoice_due_terms_row(ui, inv.invoice_date, inv.due_date, inv.payment_terms, business, due_date_typed);
  }
  header_note_cell(ui, "Terms + due date on PDF & aging");
  next_cell();
}

void header_row_godown(Ui& ui, Invoice& inv, const std::vector<Warehouse>& warehouses, bool read_only) {
  header_godown_row(ui, kInvoiceKind.header, {.id = "inv_wh", .width = 200, .mark_default = true},
                    "Stock issued from this location", warehouses, inv.warehouse_id, read_only);
  next_cell();
}

void header_row_customer(Ui& ui, Invoice& inv, const std::vector<Party>& customers, const BusinessProfile& business,
                         Id& picked_customer_id, bool read_only) {
  next_row();
  caption(ui, "Customer *");
  // header_party_cell returns a party only when one is chosen in this frame; otherwise the form
  // keeps its customer.
  if (auto chosen = header_party_cell(ui, "inv_customer", kInvoiceKind.party_box, customers, picked_customer_id,
                                      inv.customer_name, 280, read_only)) {
    // Applied before the tax type below is drawn, so this frame already shows its effect.
    picked_customer_id = chosen->id;
    // set_party receives the business's state code, which decides the inter_state flag shown just
    // below.
    inv.set_party(*chosen, business.state_code);
  }
  caption(ui, "Tax type");
  next_cell();
  ImGui::AlignTextToFramePadding();
  const StyledText tax = styled(inv.inter_state ? "Inter-state (IGST)" : "Intra-state (CGST + SGST)")
                             .make_strong()
                             .colored(ui.dark ? palette(true).text : kInk);
  // Where the header is narrower than its four columns, the tax type wraps within the room left
  // to the header's edge (the cell's padding kept) rather than run past it.
  const ImGuiWindow* area = ImGui::GetCurrentWindow();
  // The room is measured from the cursor to the window's inner right edge, with scroll and the
  // cell padding taken into account. For example, an edge at 900 with no scroll and the cursor at
  // 650 gives 900 − 650 − 6 − 1 = 243. It is never below 100.
  const float room = std::max(kTaxTypeMinWidth, area->InnerRect.Max.x + area->Scroll.x - ImGui::GetCursorScreenPos().x -
                                                    kHeaderCellPadding - 1.0f);
  if (text_size(ui, tax).x <= room) {
    label(ui, tax);
    return;
  }
  // When the text doesn't fit, a row limited to that width lets the label wrap inside it.
  begin_row(ui, {.width = room});
  label(ui, StyledText(tax).wrapped());
  end_row(ui);
}

void header_row_supply(Ui& ui, const Invoice& inv) {
  next_row();
  caption(ui, "Place of Supply");
  caption(ui, inv.place_of_supply);
  caption(ui, "Customer GSTIN");
  // An empty GSTIN is shown as "Unregistered".
  caption(ui, inv.customer_gstin.empty() ? "Unregistered" : inv.customer_gstin);
}

void header_rows(InvoiceEditorFrame& f) {
  InvoicesScreen& s = f.s;
  invoice_header_grid(f.ui, s.form, s.customers, s.warehouses, s.business, s.picked_customer_id, s.due_date_typed,
                      f.read_only);
}

using S = InvoicesScreen;

// The editor body, top to bottom.
constexpr EditorSection<InvoiceEditorFrame> kInvoiceEditorSections[] = {
    {0, false, editor_header<S>},
    {0, false, invoice_bill_to_section},
    {10, false, editor_items_heading<S>},
    {0, true, editor_barcode<S>},
    {0, false, editor_lines<S>},
    {4, true, editor_add_line<S>},
    {12, false, editor_totals<S>},
    {8, false, invoice_notes_section},
    {12, false, invoice_po_challan_section},
    {12, false, invoice_transport_section},
    {14, false, editor_actions<S>},
    {12, false, editor_pdf_card<S>},
    {12, false, editor_attachments<S>},
    {14, false, invoice_seller_footer},
};

// The header grid gets 12 by 8 points between cells, half of which is the kHeaderCellPadding used
// by the tax-type wrap.
const DocumentEditor<InvoicesScreen> kInvoiceEditor{
    .scope = "invoice",
    .kind = &kInvoiceKind,
    .desk = invoice_desk,
    .reload_list = reload_invoices,
    .back_empties_status = true,
    .details_area = "invoice_details",
    .header_grid = "inv_header",
    .header_spacing = ImVec2(12, 8),
    .header_rows = header_rows,
    .items_heading = "Line Items",
    .actions = invoice_actions,
    .sections = kInvoiceEditorSections,
};

}  // namespace

// The result of document_editor is not used here.
void invoice_editor(InvoicesScreen& s, Ui& ui, Db& db, bool read_only) {
  (void)document_editor(kInvoiceEditor, s, ui, db, read_only);
}

void invoice_editor_page_header(InvoicesScreen& s, Ui& ui) {
  // The status is copied into a string before the lambda, so the badges' string_view points at
  // storage that outlives the call.
  const std::string status(to_text(s.form.status));
  page_header(ui, s.form.id == 0 ? "New Tax Invoice" : "Edit Invoice",
              [&](Ui& area) { invoice_status_badges(area, status, s.form); });
}

void invoice_bill_to_section(InvoiceEditorFrame& f) {
  // The bill-to line is drawn only when the customer has an address.
  if (!f.s.form.customer_address.empty()) text(f.ui, "Bill to: " + f.s.form.customer_address);
}

void invoice_notes_section(InvoiceEditorFrame& f) {
  text(f.ui, "Notes");
  if (f.read_only) {
    text(f.ui, f.s.form.notes);
    return;
  }
  FieldOptions o;
  o.hint = "Payment terms, delivery notes…";
  // The height is two text lines plus the vertical frame padding on both sides; a width of −1
  // fills the available room.
  const float height = ImGui::GetTextLineHeight() * 2 + ImGui::GetStyle().FramePadding.y * 2;
  multiline_field(f.ui, "inv_notes", f.s.form.notes, ImVec2(-1, height), o);
}

void invoice_seller_footer(InvoiceEditorFrame& f) {
  separator(f.ui);
  const BusinessProfile& b = f.s.business;
  // A missing seller GSTIN shows as "Not set".
  weak_text(f.ui, "Seller: " + b.name + "  ·  GSTIN: " + (b.gstin.empty() ? std::string("Not set") : b.gstin) +
                      "  ·  " + b.state_code + " - " + b.state_name);
}

void invoice_header_grid(Ui& ui, Invoice& inv, const std::vector<Party>& customers,
                         const std::vector<Warehouse>& warehouses, const BusinessProfile& business,
                         Id& picked_customer_id, bool& due_date_typed, bool read_only) {
  // Order matters: the number/date row may move the due date before the due row draws it.
  header_row_number_and_date(ui, inv, business, due_date_typed, read_only);
  header_row_due(ui, inv, business, due_date_typed, read_only);
  header_row_godown(ui, inv, warehouses, read_only);
  header_row_customer(ui, inv, customers, business, picked_customer_id, read_only);
  header_row_supply(ui, inv);
}

void invoice_due_terms_row(Ui& ui, Date invoice_date, Date& due_date, std::string& payment_terms,
                           const BusinessProfile& business, bool& due_date_typed) {
  begin_row(ui);
  // A typed due date leaves the terms as they are, and no longer follows the date.
  if (date_field(ui, "inv_due", due_date, 110, true, kInvoiceKind.header.date_hint)) due_date_typed = true;
  if (begin_combo(ui, "inv_terms", payment_terms.empty() ? "Terms…" : payment_terms, 120)) {
    // Picking a term recomputes the due date from the invoice date and that term's days, and makes
    // the due date follow again.
    if (payment_term_picker(ui, parse_payment_terms(business), invoice_date, due_date, payment_terms))
      due_date_typed = false;
    end_combo(ui);
  }
  end_row(ui);
}

bool payment_term_picker(Ui& ui, const std::vector<PaymentTerm>& terms, Date invoice_date, Date& due_date,
                         std::string& payment_terms) {
  bool picked = false;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const PaymentTerm& t = terms[i];
    // The index scope keeps two terms with the same name from sharing an ImGui id.
    ImGui::PushID(static_cast<int>(i));
    if (selectable(ui, t.name, payment_terms == t.name)) {
      payment_terms = t.name;
      // The due date comes from due_date_for_term, using the invoice date passed in rather than
      // today.
      due_date = due_date_for_term(invoice_date, t.days);
      picked = true;
    }
    ImGui::PopID();
  }
  return picked;
}

// Forwards to marked_godown_picker, which edits warehouse_id in place.
void invoice_godown_picker(Ui& ui, const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id) {
  marked_godown_picker(ui, warehouses, warehouse_id);
}

}  // namespace qv
