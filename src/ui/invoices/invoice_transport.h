#pragma once
// The goods details an invoice may carry besides its lines: the buyer's purchase order and the
// delivery challan, and the transport with its e-way bill. Plain fields of the form, stored as
// typed by the next save and never validated; the PDF prints them when filled.
#include <array>
#include <string>

#include "ui/invoices/invoice_editor.h"
#include "ui/kit/ui.h"

namespace qv {

// The choices of the "Mode" box; the empty one shows as "—".
inline constexpr std::array<const char*, 6> TRANSPORT_MODES{"", "Road", "Rail", "Air", "Ship", "In-Transit"};

// The body of the grid "inv_po_challan": P.O. number and date, challan number and date.
void invoice_po_challan_grid(Ui& ui, bool read_only, std::string& po_no, std::string& po_date,
                             std::string& challan_no, std::string& challan_date);
// The body of the grid "inv_transport": transporter and GSTIN, mode and vehicle, distance and
// e-way bill number, e-way bill date. Read-only: labels, "—" for an empty text, the distance
// as a whole number.
void invoice_transport_grid(Ui& ui, bool read_only, std::string& transporter_name, std::string& transporter_id,
                            std::string& vehicle_no, std::string& transport_mode, double& distance_km,
                            std::string& eway_bill_no, std::string& eway_bill_date);
// The drop-down of "inv_tmode": one entry per TRANSPORT_MODES; "—" empties the mode.
void transport_mode_picker(Ui& ui, std::string& transport_mode);

// The editor sections: heading, note and grid each.
void invoice_po_challan_section(InvoiceEditorFrame& f);
void invoice_transport_section(InvoiceEditorFrame& f);

}  // namespace qv
