#pragma once
// The seven document kinds. Each header holds a snapshot of the party taken by set_party,
// a status, its own fields and the ordered lines. Fields are in the order the stores read
// their columns, each named as its column.
//
// X::make() is the fresh document: dates from today, one default line. A default-constructed
// record has the same field values but no lines and unset dates (Date{}), which is what a
// store fills when it reads a row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/enums.h"
#include "models/ids.h"
#include "models/line_item.h"
#include "platform/clock.h"

namespace qv {

struct Party;
struct Product;

struct Invoice {
  Id id = 0;
  std::string invoice_no;
  Date invoice_date{};
  Date due_date{};
  OptionalId customer_id;
  std::string customer_name;
  std::string customer_gstin;
  std::string customer_address;
  std::string customer_state_code;
  std::string customer_state_name;
  std::string place_of_supply;
  bool inter_state = false;
  DocStatus status = DocStatus::Draft;
  std::string notes;
  double discount_percent = 0;
  double discount_amount = 0;
  double taxable_total = 0;
  double cgst_total = 0;
  double sgst_total = 0;
  double igst_total = 0;
  double grand_total = 0;
  std::string transporter_name;
  std::string transporter_id;
  std::string vehicle_no;
  std::string transport_mode;
  double distance_km = 0;
  std::string eway_bill_no;
  std::string eway_bill_date;  // as typed, not parsed
  std::int64_t warehouse_id = 0;  // 0 or less: the default warehouse
  std::string payment_terms = "Net 30";
  std::string po_no;
  std::string po_date;       // as typed
  std::string challan_no;    // as typed
  std::string challan_date;  // as typed
  std::vector<LineItem> items;
  double paid = 0;  // sum of the allocations; filled by the store, never written

  // Today's date, due in 30 days, terms "Net 30", Draft, one default line.
  [[nodiscard]] static Invoice make();
  // Recomputes every line and the totals (the invoice discount scales the totals, not the
  // lines); returns the new grand total.
  double recalculate();
  double set_party(const Party& party, std::string_view business_state_code);
  // Fills line `index` from the product (no change past the end) and recalculates.
  double apply_product(std::size_t index, const Product& product);
  // Any transport text non-blank, or a distance above 0; the e-way bill date alone does not count.
  [[nodiscard]] bool has_transport_details() const;

  // Field by field: an editor compares its form with the one it opened or stored.
  friend bool operator==(const Invoice&, const Invoice&) = default;
};

// Stores no totals; the total is computed on demand by grand_total().
struct Quotation {
  Id id = 0;
  std::string quote_no;
  Date quote_date{};
  Date valid_until{};
  OptionalId customer_id;
  std::string customer_name;
  std::string customer_gstin;
  std::string customer_address;
  std::string customer_state_code;
  std::string customer_state_name;
  std::string place_of_supply;
  bool inter_state = false;
  QuotationStatus status = QuotationStatus::Draft;
  std::string notes;
  double discount_percent = 0;
  std::vector<LineItem> items;

  [[nodiscard]] static Quotation make();
  // The discounted total of the lines, computed on copies; changes nothing.
  [[nodiscard]] double grand_total() const;
  void set_party(const Party& party, std::string_view business_state_code);
  void apply_product(std::size_t index, const Product& product);

  friend bool operator==(const Quotation&, const Quotation&) = default;
};

// Stores no totals; the total is computed on demand by grand_total().
struct DeliveryChallan {
  Id id = 0;
  std::string challan_no;
  Date challan_date{};
  OptionalId customer_id;
  std::string customer_name;
  std::string customer_gstin;
  std::string customer_address;
  std::string customer_state_code;
  std::string customer_state_name;
  std::string place_of_supply;
  bool inter_state = false;
  ChallanStatus status = ChallanStatus::Draft;
  std::string notes;
  std::string vehicle_no;
  std::string transporter_name;
  double discount_percent = 0;
  std::vector<LineItem> items;

  [[nodiscard]] static DeliveryChallan make();
  [[nodiscard]] double grand_total() const;
  void set_party(const Party& party, std::string_view business_state_code);
  void apply_product(std::size_t index, const Product& product);

  friend bool operator==(const DeliveryChallan&, const DeliveryChallan&) = default;
};

// A template from which invoices are generated; no number, no stored totals.
struct RecurringInvoice {
  Id id = 0;
  std::string title;
  OptionalId customer_id;
  std::string customer_name;
  std::string customer_gstin;
  std::string customer_address;
  std::string customer_state_code;
  std::string customer_state_name;
  std::string place_of_supply;
  bool inter_state = false;
  RecurrenceFrequency frequency = RecurrenceFrequency::Monthly;
  Date next_run{};
  bool active = true;
  std::string notes;  // carried into the generated invoices' notes
  double discount_percent = 0;
  std::int64_t due_days = 30;
  std::vector<LineItem> items;

  [[nodiscard]] static RecurringInvoice make();
  void set_party(const Party& party, std::string_view business_state_code);
  void apply_product(std::size_t index, const Product& product);

  friend bool operator==(const RecurringInvoice&, const RecurringInvoice&) = default;
};

// A template is due when it is active and its next run is `today` or earlier; only due
// templates make an invoice in a run, and the list marks them "(due)".
template <class Template>
  requires requires(const Template& t) {
    t.active;
    t.next_run;
  }
[[nodiscard]] bool is_recurring_due(const Template& tpl, Date today) {
  return tpl.active && tpl.next_run <= today;
}

// The party is a customer for the two sales kinds and a supplier for the two purchase kinds.
struct CreditDebitNote {
  Id id = 0;
  std::string note_no;
  Date note_date{};
  NoteKind kind = NoteKind::SalesCredit;
  OptionalId party_id;
  std::string party_name;
  std::string party_gstin;
  std::string party_address;
  std::string party_state_code;
  std::string party_state_name;
  std::string place_of_supply;
  bool inter_state = false;
  DocStatus status = DocStatus::Draft;
  std::string ref_doc_no;  // as typed
  std::string notes;
  double taxable_total = 0;
  double cgst_total = 0;
  double sgst_total = 0;
  double igst_total = 0;
  double grand_total = 0;
  std::int64_t warehouse_id = 0;  // 0 or less: the default warehouse
  std::vector<LineItem> items;

  [[nodiscard]] static CreditDebitNote make();
  double recalculate();
  double set_party(const Party& party, std::string_view business_state_code);
  double apply_product(std::size_t index, const Product& product);

  friend bool operator==(const CreditDebitNote&, const CreditDebitNote&) = default;
};

struct PurchaseBill {
  Id id = 0;
  std::string bill_no;
  Date bill_date{};
  OptionalId supplier_id;
  std::string supplier_name;
  std::string supplier_gstin;
  std::string supplier_address;
  std::string supplier_state_code;
  std::string supplier_state_name;
  std::string place_of_supply;
  bool inter_state = false;
  DocStatus status = DocStatus::Draft;
  std::string notes;
  double taxable_total = 0;
  double cgst_total = 0;
  double sgst_total = 0;
  double igst_total = 0;
  double grand_total = 0;
  std::int64_t warehouse_id = 0;  // 0 or less: the default warehouse
  std::vector<LineItem> items;
  double paid = 0;  // sum of the allocations; filled by the store, never written

  [[nodiscard]] static PurchaseBill make();
  double recalculate();
  double set_party(const Party& party, std::string_view business_state_code);
  double apply_product(std::size_t index, const Product& product);

  friend bool operator==(const PurchaseBill&, const PurchaseBill&) = default;
};

// No place of supply, no inter-state flag, no stored totals: its lines are always split
// into CGST and SGST.
struct PurchaseOrder {
  Id id = 0;
  std::string po_no;
  Date po_date{};
  OptionalId supplier_id;
  std::string supplier_name;
  std::string supplier_gstin;
  std::string supplier_address;
  std::string supplier_state_code;
  std::string supplier_state_name;
  PurchaseOrderStatus status = PurchaseOrderStatus::Draft;
  std::string notes;
  std::int64_t warehouse_id = 0;  // carried to the bill made from the order
  std::vector<LineItem> items;

  [[nodiscard]] static PurchaseOrder make();
  void set_party(const Party& party);
  void apply_product(std::size_t index, const Product& product);

  friend bool operator==(const PurchaseOrder&, const PurchaseOrder&) = default;
};

}  // namespace qv
