#include "db/conversions_store.h"

#include "db/business_store.h"
#include "db/challans.h"
#include "db/document_lines.h"
#include "db/document_references.h"
#include "db/invoices.h"
#include "db/quotations.h"
#include "models/conversions.h"
#include "platform/text.h"

namespace qv {
namespace {

struct FromQuotation {
  using Source = Quotation;
  static constexpr const char* closed = "Quotation already converted or cancelled.";
  static Result<Quotation> get(Db& db, Id id) { return get_quotation(db, id); }
  static bool is_closed(const Quotation& q) {
    return q.status == QuotationStatus::Converted || q.status == QuotationStatus::Cancelled;
  }
  static Invoice build(const Quotation& q, std::string_view state_code) { return invoice_from_quotation(q, state_code); }
  static Result<Id> mark_converted(Db& db, Quotation& q) {
    q.status = QuotationStatus::Converted;
    return save_quotation(db, q);
  }
};

struct FromChallan {
  using Source = DeliveryChallan;
  static constexpr const char* closed = "Challan already converted or cancelled.";
  static Result<DeliveryChallan> get(Db& db, Id id) { return get_challan(db, id); }
  static bool is_closed(const DeliveryChallan& c) {
    return c.status == ChallanStatus::Converted || c.status == ChallanStatus::Cancelled;
  }
  static Invoice build(const DeliveryChallan& c, std::string_view state_code) {
    return invoice_from_challan(c, state_code);
  }
  static Result<Id> mark_converted(Db& db, DeliveryChallan& c) {
    c.status = ChallanStatus::Converted;
    return save_challan(db, c);
  }
};

// The stored source is converted, never a form's unsaved edits. The invoice save and the
// marking of the source share one transaction: when the marking fails the invoice and its
// number are rolled away too, and the source stays convertible exactly once.
template <class Kind>
Result<Id> convert(Db& db, Id source_id) {
  QV_TRY(txn, Txn::begin(db));
  QV_TRY(source, Kind::get(db, source_id));
  if (Kind::is_closed(source)) return fail(Kind::closed);
  if (is_blank(source.customer_name)) return fail("Customer is required.");
  QV_CHECK(check_party_named(db, PartyKind::Customer, source.customer_id, source.customer_name));
  QV_TRY(business, get_business(db));
  Invoice invoice = Kind::build(source, business.state_code);
  // A source line may name a product deleted since; the invoice keeps its text only.
  QV_CHECK(drop_missing_products(db, invoice.items));
  QV_TRY(invoice_id, save_invoice(db, invoice));
  QV_CHECK(Kind::mark_converted(db, source));
  QV_CHECK(txn.commit());
  return invoice_id;
}

}  // namespace

Result<Id> convert_quotation_to_invoice(Db& db, Id quotation_id) { return convert<FromQuotation>(db, quotation_id); }

Result<Id> convert_challan_to_invoice(Db& db, Id challan_id) { return convert<FromChallan>(db, challan_id); }

}  // namespace qv
