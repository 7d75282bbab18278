/*
 * Builds the paged list of each non-invoice document kind from one fixed ListKind per kind. Each
 * ListKind pairs a PagedListSpec layout with a reader. The layout names the table, the integer
 * sort key and its direction, the searched columns, the selected row and the indexes. The reader
 * maps one selected row into the kind's row struct, so its read order must follow the `.row`
 * column text exactly. The public list functions hand their search to ListKind::make.
 * all_list_specs exposes every layout with invoices first, and heap_bytes counts the heap storage
 * behind a row's text fields.
 */
#include "db/document_lists.h"

#include "db/invoice_list.h"
#include "platform/dates.h"

namespace qv {
namespace {

// A stored "YYYY-MM-DD" as the integer YYYYMMDD: ordered as the text is, and an integer key
// is what the pager's keyset reads.
std::string date_key(const std::string& column) { return "CAST(REPLACE(" + column + ", '-', '') AS INTEGER)"; }

// Heap bytes of texts too long for the string's own buffer.
std::size_t text_heap(const auto&... texts) {
  // A text counts capacity plus one for its terminator only when its capacity is above 15. A
  // 20-character text of capacity 20 adds 21, and a 10-character text adds 0.
  auto one = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
  // The fold starts at a size_t zero, so the sum keeps that type.
  return (std::size_t{0} + ... + one(texts));
}

// today() is the fallback handed to parse_ymd_or for text it does not read as a date, so a row
// with a bad stored date still lists.
Date date_or_today(const std::string& text) { return parse_ymd_or(text, today()); }

// One list: its layout, the statements made from it once, and its row reader.
template <class Row>
struct ListKind {
  // The layout from which the list's statements are made. all_list_specs also hands it out for the
  // schema's indexes.
  PagedListSpec layout;
  // A plain function pointer: each reader below is a captureless lambda, which converts to it.
  Result<Row> (*read)(const Stmt&);
  // Built on the first call only, with thread-safe static initialisation. The static belongs to
  // the ListKind<Row> instantiation, not to the object, so every kind with the same Row would
  // share the first one's queries. Each Row type here has exactly one kind.
  const PagedListQueries& queries() const {
    static const PagedListQueries q = make_list_queries(layout);
    return q;
  }
  // The PagedList gets the queries of static storage and the moved-in search.
  PagedList<Row> make(std::string search) const { return PagedList<Row>(queries(), read, std::move(search)); }
};

// Bills sort, newest first, on the number after the first '-' of bill_no. For "PB-0042", SUBSTR
// starts after the dash and CAST gives 42. Without a dash, INSTR gives 0 and the whole number is
// cast. The last row column is the bill's purchase allocations summed, 0 when there are none.
const ListKind<PurchaseBillListRow> kBills{
    .layout = {.table = "purchase_bills",
             .key = "CAST(SUBSTR(bill_no, INSTR(bill_no, '-') + 1) AS INTEGER)",
             .direction = ListDirection::Descending,
             .searched = {"bill_no", "supplier_name", "supplier_gstin"},
             .row = "id, bill_no, bill_date, supplier_name, status, grand_total, "
                    "(SELECT COALESCE(SUM(amount), 0) FROM payment_allocations "
                    "WHERE doc_kind = 'purchase' AND doc_id = purchase_bills.id)",
             .order_index = "idx_purchase_bills_list_order",
             .search_index = "purchase_bill_search"},
    .read = [](const Stmt& st) -> Result<PurchaseBillListRow> {
      // Columns are read in the `.row` order: id, number, date, supplier, status, total, paid.
      RowReader r(st);
      PurchaseBillListRow v;
      v.id = r.i64();
      v.bill_no = r.text();
      // The date stays text until every column has read without error, and only then is it parsed.
      const std::string date = r.text();
      v.supplier_name = r.text();
      v.status = parse_document_status(r.text());
      v.grand_total = r.real();
      v.paid = r.real();
      // Any failed column read surfaces here, once, instead of a half-filled row.
      if (r.error()) return fail(*r.error());
      v.bill_date = date_or_today(date);
      return v;
    }};

// Quotations sort by id, highest first.
const ListKind<QuotationListRow> kQuotations{
    .layout = {.table = "quotations",
             .key = "id",
             .direction = ListDirection::Descending,
             .searched = {"quote_no", "customer_name", "customer_gstin"},
             .row = "id, quote_no, quote_date, valid_until, customer_name, status, grand_total",
             .order_index = "idx_quotations_list_order",
             .search_index = "quotation_search"},
    .read = [](const Stmt& st) -> Result<QuotationListRow> {
      RowReader r(st);
      QuotationListRow v;
      v.id = r.i64();
      v.quote_no = r.text();
      const std::string date = r.text(), valid = r.text();
      v.customer_name = r.text();
      v.status = parse_quotation_status(r.text());
      v.grand_total = r.real();
      if (r.error()) return fail(*r.error());
      v.quote_date = date_or_today(date);
      // An unreadable valid-until date takes the quote date already resolved, not today.
      v.valid_until = parse_ymd_or(valid, v.quote_date);
      return v;
    }};

// Challans also sort by id, highest first. The vehicle number is shown but not searched.
const ListKind<ChallanListRow> kChallans{
    .layout = {.table = "delivery_challans",
             .key = "id",
             .direction = ListDirection::Descending,
             .searched = {"challan_no", "customer_name"},
             .row = "id, challan_no, challan_date, customer_name, vehicle_no, status, grand_total",
             .order_index = "idx_challans_list_order",
             .search_index = "challan_search"},
    .read = [](const Stmt& st) -> Result<ChallanListRow> {
      RowReader r(st);
      ChallanListRow v;
      v.id = r.i64();
      v.challan_no = r.text();
      const std::string date = r.text();
      v.customer_name = r.text();
      v.vehicle_no = r.text();
      v.status = parse_challan_status(r.text());
      v.grand_total = r.real();
      if (r.error()) return fail(*r.error());
      v.challan_date = date_or_today(date);
      return v;
    }};

// Recurring invoices sort ascending on next_run as YYYYMMDD, so the soonest run comes first.
const ListKind<RecurringListRow> kRecurring{
    .layout = {.table = "recurring_invoices",
             .key = date_key("next_run"),
             .direction = ListDirection::Ascending,
             .searched = {"title", "customer_name"},
             .row = "id, title, customer_name, frequency, next_run, active, due_days",
             .order_index = "idx_recurring_list_order",
             .search_index = "recurring_search"},
    .read = [](const Stmt& st) -> Result<RecurringListRow> {
      RowReader r(st);
      RecurringListRow v;
      v.id = r.i64();
      v.title = r.text();
      v.customer_name = r.text();
      v.frequency = parse_recurring_frequency(r.text());
      const std::string next = r.text();
      // active is read as a flag and due_days as a 64-bit integer, in the `.row` order.
      v.active = r.flag();
      v.due_days = r.i64();
      if (r.error()) return fail(*r.error());
      v.next_run = date_or_today(next);
      return v;
    }};

// Notes sort newest note date first. Search also covers kind and ref_doc_no, though the row does
// not show ref_doc_no.
const ListKind<NoteListRow> kNotes{
    .layout = {.table = "credit_debit_notes",
             .key = date_key("note_date"),
             .direction = ListDirection::Descending,
             .searched = {"note_no", "party_name", "kind", "ref_doc_no"},
             .row = "id, note_no, note_date, kind, party_name, status, grand_total",
             .order_index = "idx_notes_list_order",
             .search_index = "note_search"},
    .read = [](const Stmt& st) -> Result<NoteListRow> {
      RowReader r(st);
      NoteListRow v;
      v.id = r.i64();
      v.note_no = r.text();
      const std::string date = r.text();
      v.kind = parse_note_kind(r.text());
      v.party_name = r.text();
      v.status = parse_document_status(r.text());
      v.grand_total = r.real();
      if (r.error()) return fail(*r.error());
      v.note_date = date_or_today(date);
      return v;
    }};

// Purchase orders carry no amount column, so their row has no total.
const ListKind<PurchaseOrderListRow> kOrders{
    .layout = {.table = "purchase_orders",
             .key = date_key("po_date"),
             .direction = ListDirection::Descending,
             .searched = {"po_no", "supplier_name"},
             .row = "id, po_no, po_date, supplier_name, status",
             .order_index = "idx_purchase_orders_list_order",
             .search_index = "purchase_order_search"},
    .read = [](const Stmt& st) -> Result<PurchaseOrderListRow> {
      RowReader r(st);
      PurchaseOrderListRow v;
      v.id = r.i64();
      v.po_no = r.text();
      const std::string date = r.text();
      v.supplier_name = r.text();
      v.status = parse_po_status(r.text());
      if (r.error()) return fail(*r.error());
      v.po_date = date_or_today(date);
      return v;
    }};

// The allocated sums come from idx_alloc_payment.
const ListKind<PaymentListRow> kPayments{
    .layout = {.table = "payments",
             .key = date_key("entry_date"),
             .direction = ListDirection::Descending,
             .searched = {"party_name", "reference", "mode", "kind"},
             .row = "id, kind, entry_date, party_name, amount, mode, reference, "
                    "(SELECT COALESCE(SUM(amount), 0) FROM payment_allocations WHERE payment_id = payments.id)",
             .order_index = "idx_payments_list_order",
             .search_index = "payment_search"},
    .read = [](const Stmt& st) -> Result<PaymentListRow> {
      // The last column is the payment's allocations summed, 0 when it has none.
      RowReader r(st);
      PaymentListRow v;
      v.id = r.i64();
      // Both kind and date stay text until the error check, and are then parsed together.
      const std::string kind = r.text(), date = r.text();
      v.party_name = r.text();
      v.amount = r.real();
      v.mode = r.text();
      v.reference = r.text();
      v.allocated = r.real();
      if (r.error()) return fail(*r.error());
      v.kind = parse_payment_kind(kind);
      v.entry_date = date_or_today(date);
      return v;
    }};

// `.summed = "total"` names the column the list adds up as it walks. The GST column is computed in
// SQL as cgst + sgst + igst.
const ListKind<ExpenseListRow> kExpenses{
    .layout = {.table = "expenses",
             .key = date_key("expense_date"),
             .direction = ListDirection::Descending,
             .searched = {"category", "description", "vendor_name", "reference", "mode"},
             .row = "id, expense_date, category, vendor_name, mode, taxable, cgst + sgst + igst, total",
             .order_index = "idx_expenses_list_order",
             .search_index = "expense_search",
             .summed = "total"},
    .read = [](const Stmt& st) -> Result<ExpenseListRow> {
      RowReader r(st);
      ExpenseListRow v;
      v.id = r.i64();
      const std::string date = r.text();
      v.category = r.text();
      v.vendor_name = r.text();
      v.mode = r.text();
      v.taxable = r.real();
      // This is the SQL sum of the three tax columns, not a stored column.
      v.gst = r.real();
      v.total = r.real();
      if (r.error()) return fail(*r.error());
      v.expense_date = date_or_today(date);
      return v;
    }};

}  // namespace

// Only the string fields count. Ids, dates, enums and numbers live inside the row itself.
std::size_t heap_bytes(const PurchaseBillListRow& row) { return text_heap(row.bill_no, row.supplier_name); }
std::size_t heap_bytes(const QuotationListRow& row) { return text_heap(row.quote_no, row.customer_name); }
std::size_t heap_bytes(const ChallanListRow& row) {
  return text_heap(row.challan_no, row.customer_name, row.vehicle_no);
}
std::size_t heap_bytes(const RecurringListRow& row) { return text_heap(row.title, row.customer_name); }
std::size_t heap_bytes(const NoteListRow& row) { return text_heap(row.note_no, row.party_name); }
std::size_t heap_bytes(const PurchaseOrderListRow& row) { return text_heap(row.po_no, row.supplier_name); }
std::size_t heap_bytes(const PaymentListRow& row) { return text_heap(row.party_name, row.mode, row.reference); }
std::size_t heap_bytes(const ExpenseListRow& row) { return text_heap(row.category, row.vendor_name, row.mode); }

// Each list is returned for its search, not yet read.
PurchaseBillList purchase_bill_list(std::string search) { return kBills.make(std::move(search)); }
QuotationList quotation_list(std::string search) { return kQuotations.make(std::move(search)); }
ChallanList challan_list(std::string search) { return kChallans.make(std::move(search)); }
RecurringList recurring_list(std::string search) { return kRecurring.make(std::move(search)); }
NoteList note_list(std::string search) { return kNotes.make(std::move(search)); }
PurchaseOrderList purchase_order_list(std::string search) { return kOrders.make(std::move(search)); }
PaymentList payment_list(std::string search) { return kPayments.make(std::move(search)); }
ExpenseList expense_list(std::string search) { return kExpenses.make(std::move(search)); }

// The vector is built once on the first call. Its pointers stay valid because every layout, like
// invoice_list_spec's, lives in static storage.
const std::vector<const PagedListSpec*>& all_list_specs() {
  static const std::vector<const PagedListSpec*> specs{
      &invoice_list_spec(), &kBills.layout,    &kQuotations.layout, &kChallans.layout, &kRecurring.layout,
      &kNotes.layout,         &kOrders.layout,   &kPayments.layout,   &kExpenses.layout};
  return specs;
}

}  // namespace qv
