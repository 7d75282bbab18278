#pragma once
// The column lists that the report queries hand to the stores' row mappers. Each must read
// exactly the columns, in the order, of the mapper named beside it; the documents-in-range
// tests compare what the reports read with what the stores read.
namespace qv {

// For read_invoice_row (34 columns); selects from `invoices`.
inline constexpr const char* kInvoiceHeaderColumns =
    "id, invoice_no, invoice_date, COALESCE(NULLIF(due_date,''), invoice_date), customer_id, "
    "customer_name, customer_gstin, customer_address, customer_state_code, customer_state_name, place_of_supply, "
    "inter_state, status, notes, COALESCE(discount_percent,0), COALESCE(discount_amount,0), taxable_total, "
    "cgst_total, sgst_total, igst_total, grand_total, COALESCE(transporter_name,''), COALESCE(transporter_id,''), "
    "COALESCE(vehicle_no,''), COALESCE(transport_mode,''), COALESCE(distance_km,0), COALESCE(eway_bill_no,''), "
    "COALESCE(eway_bill_date,''), COALESCE(warehouse_id,0), COALESCE(payment_terms,''), COALESCE(po_no,''), "
    "COALESCE(po_date,''), COALESCE(challan_no,''), COALESCE(challan_date,'')";

// For read_purchase_bill_row (19 columns); selects from `purchase_bills`.
inline constexpr const char* kPurchaseBillHeaderColumns =
    "id, bill_no, bill_date, supplier_id, supplier_name, supplier_gstin, supplier_address, "
    "supplier_state_code, supplier_state_name, place_of_supply, inter_state, status, notes, taxable_total, "
    "cgst_total, sgst_total, igst_total, grand_total, COALESCE(warehouse_id,0)";

}  // namespace qv
