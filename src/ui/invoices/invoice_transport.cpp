/*
 * Draws the invoice editor's two optional detail blocks, P.O./challan and transport/e-way bill,
 * each a four-column grid of label and value cells in a horizontally scrolling area. When
 * editable, the value cells are text fields, a number field and a mode combo that write straight
 * into the form's fields; when read-only, they show the stored value, with "—" for an empty one.
 * No field here calls recalculate, so these values never change the amounts. Each section adds a
 * heading and a note, then hands its fields to the grid function.
 */
#include "ui/invoices/invoice_transport.h"

#include <imgui.h>

#include <string_view>

#include "ui/kit/grid.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {


// Shown for empty values, in the mode combo's preview and for the empty entry of the mode list.
constexpr const char* kEmptyMark = "—";
const GridLook kDetailsLook{.striped = false, .spacing = ImVec2(12, 6)};

// The view points into `text`, so it is valid only while that string lives.
std::string_view shown_or_mark(const std::string& text) {
  return text.empty() ? std::string_view(kEmptyMark) : std::string_view(text);
}

// The widget id, field width and hint of one text value cell.
struct TextCell {
  const char* id;
  float width;
  const char* hint;
};

// One value cell: the field while editable, else the stored text (or "—").
void value_cell(Ui& ui, bool read_only, std::string& value, const TextCell& cell) {
  next_cell();
  if (read_only) {
    // Lines the read-only text up with the framed fields and labels in the same row.
    ImGui::AlignTextToFramePadding();
    text(ui, shown_or_mark(value));
    return;
  }
  FieldOptions o;
  o.width = cell.width;
  o.hint = cell.hint;
  text_field(ui, cell.id, value, o);
}

// end_grid runs only when begin_grid succeeded; the scroll area is always closed.
void details_grid(Ui& ui, const char* scroll_id, const char* grid_id, auto&& body) {
  begin_hscroll(ui, scroll_id);
  if (begin_grid(grid_id, 4, kDetailsLook)) {
    body();
    end_grid();
  }
  end_hscroll(ui);
}

}  // namespace

// Two rows, each a label/value pair twice, filling the four columns.
void invoice_po_challan_grid(Ui& ui, bool read_only, std::string& po_no, std::string& po_date,
                             std::string& challan_no, std::string& challan_date) {
  next_row();
  text_cell(ui, "P.O. No");
  value_cell(ui, read_only, po_no, {"inv_po_no", 160, "Buyer PO / Telephonic…"});
  text_cell(ui, "P.O. Date");
  value_cell(ui, read_only, po_date, {"inv_po_date", 120, "DD-MM-YYYY"});
  next_row();
  text_cell(ui, "Challan no");
  value_cell(ui, read_only, challan_no, {"inv_challan_no", 160, "Delivery challan #"});
  text_cell(ui, "Challan date");
  value_cell(ui, read_only, challan_date, {"inv_challan_date", 120, "DD-MM-YYYY"});
}

// Three full rows and a last row holding only the e-way bill date pair.
void invoice_transport_grid(Ui& ui, bool read_only, std::string& transporter_name, std::string& transporter_id,
                            std::string& vehicle_no, std::string& transport_mode, double& distance_km,
                            std::string& eway_bill_no, std::string& eway_bill_date) {
  next_row();
  text_cell(ui, "Transporter");
  value_cell(ui, read_only, transporter_name, {"inv_transporter", 200, "Name"});
  text_cell(ui, "Transporter GSTIN");
  value_cell(ui, read_only, transporter_id, {"inv_transporter_id", 160, "15 chars"});

  next_row();
  text_cell(ui, "Mode");
  next_cell();
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, shown_or_mark(transport_mode));
  } else if (begin_combo(ui, "inv_tmode", shown_or_mark(transport_mode), 120)) {
    transport_mode_picker(ui, transport_mode);
    end_combo(ui);
  }
  text_cell(ui, "Vehicle no.");
  value_cell(ui, read_only, vehicle_no, {"inv_vehicle_no", 120, "MH12AB1234"});

  next_row();
  text_cell(ui, "Distance (km)");
  next_cell();
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, format_value("%.0f", distance_km));
  } else {
    // The changed flag is not used: distance feeds no amounts.
    number_field(ui, "inv_distance", distance_km,
                             {.min = 0, .max = 50000, .speed = 1, .format = "%.0f", .width = 120});
  }
  text_cell(ui, "E-way bill no.");
  value_cell(ui, read_only, eway_bill_no, {"inv_eway_no", 160, ""});

  next_row();
  text_cell(ui, "E-way bill date");
  value_cell(ui, read_only, eway_bill_date, {"inv_eway_date", 120, "YYYY-MM-DD"});
}

void transport_mode_picker(Ui& ui, std::string& transport_mode) {
  for (std::size_t i = 0; i < TRANSPORT_MODES.size(); ++i) {
    const std::string_view mode = TRANSPORT_MODES[i];
    // The index as id keeps entries apart even when their shown text is the same "—".
    ImGui::PushID(static_cast<int>(i));
    // Picking the empty entry clears the mode; the entry equal to the current mode is shown
    // selected.
    if (selectable(ui, mode.empty() ? kEmptyMark : mode, transport_mode == mode)) transport_mode = mode;
    ImGui::PopID();
  }
}

void invoice_po_challan_section(InvoiceEditorFrame& f) {
  section_heading(f.ui, "P.O. / Challan (classic invoice meta)");
  weak_text(f.ui, "Printed on Classic tax-invoice layout (P.O. No, Challan no & dates).");
  Invoice& inv = f.s.form;
  details_grid(f.ui, "invoice_po_challan_details", "inv_po_challan", [&] {
    invoice_po_challan_grid(f.ui, f.read_only, inv.po_no, inv.po_date, inv.challan_no, inv.challan_date);
  });
}

void invoice_transport_section(InvoiceEditorFrame& f) {
  section_heading(f.ui, "Transport / e-way bill (optional)");
  weak_text(f.ui, "Shown on the PDF when filled. Useful for goods movement above threshold.");
  Invoice& inv = f.s.form;
  details_grid(f.ui, "invoice_transport_details", "inv_transport", [&] {
    invoice_transport_grid(f.ui, f.read_only, inv.transporter_name, inv.transporter_id, inv.vehicle_no,
                           inv.transport_mode, inv.distance_km, inv.eway_bill_no, inv.eway_bill_date);
  });
}

}  // namespace qv
