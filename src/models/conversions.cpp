/*
 * Builds a new invoice or purchase bill from an existing quotation, delivery challan, recurring
 * template or purchase order, reading the source without changing it. Each converter starts from
 * the target's make(), overwrites the party snapshot and the lines, writes a note naming the
 * source, and calls recalculate last. That last call means the totals match the copied lines and
 * the freshly decided inter-state flag. The three invoice converters share take_customer_of; the
 * bill converter copies the supplier fields itself.
 */
#include "models/conversions.h"

#include <chrono>
#include <cstdint>

#include "models/line_filters.h"
#include "models/party.h"
#include "platform/dates.h"

namespace qv {
namespace {

// When copy_nonblank_lines drops every source line, one default LineItem is added, so a converted
// document never has an empty line list, just like a fresh make().
std::vector<LineItem> lines_or_default(const std::vector<LineItem>& source) {
  auto lines = copy_nonblank_lines(source);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// Customer snapshot and place of supply are copied; the inter-state flag is decided again
// against the business, whatever the source's own flag says.
template <class Source>
void take_customer_of(Invoice& inv, const Source& src, std::string_view business_state_code) {
  inv.customer_id = src.customer_id;
  inv.customer_name = src.customer_name;
  inv.customer_gstin = src.customer_gstin;
  inv.customer_address = src.customer_address;
  inv.customer_state_code = src.customer_state_code;
  inv.customer_state_name = src.customer_state_name;
  inv.place_of_supply = src.place_of_supply;
  inv.inter_state = is_inter_state(src.customer_state_code, business_state_code);
  inv.discount_percent = src.discount_percent;
  // The copied lines replace the single default line that make() put in.
  inv.items = lines_or_default(src.items);
}

// A stored due_days can hold any 64-bit value; past the calendar's last day the date
// arithmetic would overflow, so the due date stops there.
long long due_days_within_calendar(Date from, std::int64_t due_days) {
  // Negative due days give 0, so the due date falls on the invoice date itself.
  if (due_days < 0) return 0;
  using namespace std::chrono;
  // room is the number of days from `from` to the last representable date. For example, if `from`
  // is that last day, room is 0 and the due date equals `from`.
  const long long room = days_between(from, Date{year::max(), December, day{31}});
  // due_days is kept when it fits; otherwise room is used, or 0 if `from` already lies past the
  // end. With plenty of room, due_days 30 stays 30.
  return due_days < room ? due_days : (room < 0 ? 0 : room);
}

}  // namespace

PurchaseBill bill_from_po(const PurchaseOrder& order, std::string_view business_state_code) {
  PurchaseBill bill = PurchaseBill::make();
  bill.supplier_id = order.supplier_id;
  bill.supplier_name = order.supplier_name;
  bill.supplier_gstin = order.supplier_gstin;
  bill.supplier_address = order.supplier_address;
  bill.supplier_state_code = order.supplier_state_code;
  bill.supplier_state_name = order.supplier_state_name;
  // A purchase order has no place-of-supply field, so the text is built from the supplier's state.
  bill.place_of_supply = place_of_supply_text(order.supplier_state_code, order.supplier_state_name);
  // Order lines were always split CGST/SGST, but the bill decides inter-state from the supplier
  // and the business; the recalculate below re-splits every copied line to match.
  bill.inter_state = is_inter_state(order.supplier_state_code, business_state_code);
  bill.notes = "From PO " + order.po_no;
  bill.warehouse_id = order.warehouse_id;
  bill.items = lines_or_default(order.items);
  bill.recalculate();
  return bill;
}

Invoice invoice_from_challan(const DeliveryChallan& challan, std::string_view business_state_code) {
  Invoice inv = Invoice::make();
  take_customer_of(inv, challan, business_state_code);
  inv.notes = "From delivery challan " + challan.challan_no;
  // Only these two transport fields exist on a challan; the invoice's other transport fields stay
  // empty.
  inv.transporter_name = challan.transporter_name;
  inv.vehicle_no = challan.vehicle_no;
  inv.recalculate();
  return inv;
}

Invoice invoice_from_quotation(const Quotation& quotation, std::string_view business_state_code) {
  Invoice inv = Invoice::make();
  take_customer_of(inv, quotation, business_state_code);
  inv.notes = "From quotation " + quotation.quote_no;
  inv.recalculate();
  return inv;
}

Invoice invoice_from_template(const RecurringInvoice& tpl, std::string_view business_state_code, Date invoice_date) {
  Invoice inv = Invoice::make();
  inv.invoice_date = invoice_date;
  // The run date replaces make()'s today, and the due date is recomputed from it, overriding
  // make()'s 30-day default.
  inv.due_date = add_days(invoice_date, due_days_within_calendar(invoice_date, tpl.due_days));
  take_customer_of(inv, tpl, business_state_code);
  // Notes of only spaces still count as notes here.
  inv.notes = tpl.notes.empty() ? "Recurring: " + tpl.title : "Recurring: " + tpl.title + " \u2014 " + tpl.notes;
  inv.recalculate();
  return inv;
}

}  // namespace qv
