/*
 * Implements creation, recalculation, party changes and product fills for the seven document
 * kinds. make() dates a document today and gives it one default line. set_party copies a Party
 * snapshot through copy_party and derives the place of supply and the inter-state flag.
 * apply_product fills one line from a Product. Invoices, notes and bills store totals and return
 * the new grand total; quotations, challans and recurring templates store none and only recompute
 * their lines. Purchase orders never decide inter-state.
 */
#include "models/documents.h"

#include "models/money.h"
#include "models/party.h"
#include "models/product.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

// Holds one value-initialised LineItem, the line every fresh document starts with.
std::vector<LineItem> one_default_line() { return std::vector<LineItem>(1); }

// Column sums in list order from zero, never rounded on the way.
struct ColumnSums {
  double taxable = 0;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
};

// Each line is recomputed in place with the document's flag, so the lines keep their new amounts;
// the sums are left unrounded for the callers to scale or round.
ColumnSums recalculate_lines(std::vector<LineItem>& items, bool inter_state) {
  ColumnSums s;
  for (auto& line : items) {
    line.recalculate(inter_state);
    s.taxable += line.taxable_amount;
    s.cgst += line.cgst;
    s.sgst += line.sgst;
    s.igst += line.igst;
  }
  return s;
}

// Bills and notes have no document discount; their grand total comes from the unrounded
// sums, not from the rounded totals.
template <class Doc>
double recalculate_undiscounted(Doc& doc) {
  const ColumnSums s = recalculate_lines(doc.items, doc.inter_state);
  doc.taxable_total = round2(s.taxable);
  doc.cgst_total = round2(s.cgst);
  doc.sgst_total = round2(s.sgst);
  doc.igst_total = round2(s.igst);
  // The grand total uses unrounded sums. For example, three tax sums of 0.004 each are stored as
  // 0.00 apiece, yet together they add 0.012, which contributes 0.01 to the grand total.
  doc.grand_total = round2(((s.taxable + s.cgst) + s.sgst) + s.igst);
  return doc.grand_total;
}

// Quotations and challans: line totals of copies, then the document discount.
double discounted_total(const std::vector<LineItem>& items, bool inter_state, double discount_percent) {
  double sum = 0;
  // The loop iterates by value, so the const document's lines are never written, even though each
  // copy is recalculated.
  for (LineItem copy : items) {
    copy.recalculate(inter_state);
    sum += copy.line_total;
  }
  const double d = clamp_percent(discount_percent);
  // For example, line totals summing to 1000 with a 10 percent discount give round2(1000 × 0.9) =
  // 900. Unlike Invoice, the discount applies to whole line totals.
  return round2(sum * (1 - d / 100));
}

// References to one document's six party fields, letting a single copy_party fill customer_*,
// party_* or supplier_* members.
struct PartyFields {
  OptionalId& id;
  std::string& name;
  std::string& gstin;
  std::string& address;
  std::string& state_code;
  std::string& state_name;
};

void copy_party(const PartyFields& to, const Party& p) {
  to.id = p.id;
  to.name = p.name;
  to.gstin = p.gstin;
  // The address is composed by party_address_text rather than copied from a single Party field.
  to.address = party_address_text(p);
  to.state_code = p.state_code;
  to.state_name = p.state_name;
}

// The snapshot, place of supply and inter-state flag of a customer document.
template <class Doc>
void take_customer(Doc& doc, const Party& p, std::string_view business_state_code) {
  copy_party({doc.customer_id, doc.customer_name, doc.customer_gstin, doc.customer_address, doc.customer_state_code,
              doc.customer_state_name},
             p);
  doc.place_of_supply = place_of_supply_text(p.state_code, p.state_name);
  doc.inter_state = is_inter_state(p.state_code, business_state_code);
}

// Fills line `index` from the product; false (and no change) past the end.
bool fill_line(std::vector<LineItem>& items, std::size_t index, const Product& product) {
  // Callers in the invoice, note and bill types ignore this false and still recalculate the whole
  // document.
  if (index >= items.size()) return false;
  LineItem& line = items[index];
  line.product_id = product.id;
  line.description = product.name;
  line.hsn_sac = product.hsn_sac;
  line.unit = product.unit;
  line.unit_price = product.unit_price;
  line.gst_rate = product.gst_rate;
  return true;
}

void fill_and_recalculate_line(std::vector<LineItem>& items, std::size_t index, const Product& product,
                               bool inter_state) {
  // Only the filled line is recalculated; the other lines keep whatever amounts they last had.
  if (fill_line(items, index, product)) items[index].recalculate(inter_state);
}

}  // namespace

// ---- Invoice ----

Invoice Invoice::make() {
  // Today is read once, so the invoice date and the due date come from the same day even across
  // midnight.
  const Date t = today();
  Invoice inv;
  inv.invoice_date = t;
  inv.due_date = add_days(t, 30);
  inv.items = one_default_line();
  return inv;
}

double Invoice::recalculate() {
  const ColumnSums s = recalculate_lines(items, inter_state);
  // The clamped value is written back, so the stored percent always lies within clamp_percent's
  // range.
  discount_percent = clamp_percent(discount_percent);
  // The discount amount comes from the unrounded taxable sum; taxable 1000 at 10 percent gives
  // 100.
  discount_amount = round2((s.taxable * discount_percent) / 100);
  // The document discount scales the tax totals by the same factor; lines stay undiscounted.
  const double f = 1 - discount_percent / 100;
  taxable_total = round2(s.taxable * f);
  cgst_total = round2(s.cgst * f);
  sgst_total = round2(s.sgst * f);
  igst_total = round2(s.igst * f);
  // For example, taxable 1000, CGST 90 and SGST 90 at 10 percent give f = 0.9, hence 900, 81 and
  // 81, and a grand total of 1062. Unlike bills, this sums the already rounded totals.
  grand_total = round2(((taxable_total + cgst_total) + sgst_total) + igst_total);
  return grand_total;
}

double Invoice::set_party(const Party& party, std::string_view business_state_code) {
  take_customer(*this, party, business_state_code);
  return recalculate();
}

double Invoice::apply_product(std::size_t index, const Product& product) {
  // Even when the index is past the end and nothing was filled, the totals are still recomputed.
  fill_line(items, index, product);
  return recalculate();
}

bool Invoice::has_transport_details() const {
  // A distance of zero, a negative distance or NaN does not count as transport.
  return !is_blank(transporter_name) || !is_blank(transporter_id) || !is_blank(vehicle_no) ||
         !is_blank(transport_mode) || !is_blank(eway_bill_no) || distance_km > 0;
}

// ---- Quotation ----

Quotation Quotation::make() {
  const Date t = today();
  Quotation q;
  q.quote_date = t;
  q.valid_until = add_days(t, 30);
  q.items = one_default_line();
  return q;
}

double Quotation::grand_total() const { return discounted_total(items, inter_state, discount_percent); }

void Quotation::set_party(const Party& party, std::string_view business_state_code) {
  take_customer(*this, party, business_state_code);
  // Lines are recomputed because the inter-state flag may have just changed; with no stored
  // totals, the sums are discarded.
  recalculate_lines(items, inter_state);
}

void Quotation::apply_product(std::size_t index, const Product& product) {
  fill_and_recalculate_line(items, index, product, inter_state);
}

// ---- DeliveryChallan ----

DeliveryChallan DeliveryChallan::make() {
  DeliveryChallan c;
  c.challan_date = today();
  c.items = one_default_line();
  return c;
}

double DeliveryChallan::grand_total() const { return discounted_total(items, inter_state, discount_percent); }

void DeliveryChallan::set_party(const Party& party, std::string_view business_state_code) {
  take_customer(*this, party, business_state_code);
  recalculate_lines(items, inter_state);
}

void DeliveryChallan::apply_product(std::size_t index, const Product& product) {
  fill_and_recalculate_line(items, index, product, inter_state);
}

// ---- RecurringInvoice ----

RecurringInvoice RecurringInvoice::make() {
  RecurringInvoice r;
  r.next_run = today();
  r.items = one_default_line();
  return r;
}

void RecurringInvoice::set_party(const Party& party, std::string_view business_state_code) {
  take_customer(*this, party, business_state_code);
  recalculate_lines(items, inter_state);
}

void RecurringInvoice::apply_product(std::size_t index, const Product& product) {
  fill_and_recalculate_line(items, index, product, inter_state);
}

// ---- CreditDebitNote ----

CreditDebitNote CreditDebitNote::make() {
  CreditDebitNote n;
  n.note_date = today();
  n.items = one_default_line();
  return n;
}

double CreditDebitNote::recalculate() { return recalculate_undiscounted(*this); }

double CreditDebitNote::set_party(const Party& party, std::string_view business_state_code) {
  // A note names its party fields party_*, whichever side the kind puts it on.
  copy_party({party_id, party_name, party_gstin, party_address, party_state_code, party_state_name}, party);
  place_of_supply = place_of_supply_text(party.state_code, party.state_name);
  inter_state = is_inter_state(party.state_code, business_state_code);
  return recalculate();
}

double CreditDebitNote::apply_product(std::size_t index, const Product& product) {
  fill_line(items, index, product);
  return recalculate();
}

// ---- PurchaseBill ----

PurchaseBill PurchaseBill::make() {
  PurchaseBill b;
  b.bill_date = today();
  b.items = one_default_line();
  return b;
}

double PurchaseBill::recalculate() { return recalculate_undiscounted(*this); }

double PurchaseBill::set_party(const Party& party, std::string_view business_state_code) {
  copy_party({supplier_id, supplier_name, supplier_gstin, supplier_address, supplier_state_code, supplier_state_name},
             party);
  place_of_supply = place_of_supply_text(party.state_code, party.state_name);
  inter_state = is_inter_state(party.state_code, business_state_code);
  return recalculate();
}

double PurchaseBill::apply_product(std::size_t index, const Product& product) {
  fill_line(items, index, product);
  return recalculate();
}

// ---- PurchaseOrder ----

PurchaseOrder PurchaseOrder::make() {
  PurchaseOrder o;
  o.po_date = today();
  o.items = one_default_line();
  return o;
}

// This takes no business state code: orders keep no place of supply and no inter-state flag, and
// the lines are not recomputed here.
void PurchaseOrder::set_party(const Party& party) {
  copy_party({supplier_id, supplier_name, supplier_gstin, supplier_address, supplier_state_code, supplier_state_name},
             party);
}

// Orders are always split into CGST and SGST, whatever the supplier's state.
void PurchaseOrder::apply_product(std::size_t index, const Product& product) {
  fill_and_recalculate_line(items, index, product, false);
}

}  // namespace qv
