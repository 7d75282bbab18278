#pragma once
// Every enumeration that is stored as text. to_text gives the exact stored text; the parse_*
// functions compare the whole text byte for byte (no trimming, case-sensitive) and fall back
// to the first value (Monthly for frequencies) when nothing matches. They never fail.
#include <string_view>

namespace qv {

enum class DocStatus { Draft, Finalized, Cancelled };
enum class QuotationStatus { Draft, Sent, Accepted, Converted, Cancelled };
enum class ChallanStatus { Draft, Dispatched, Delivered, Converted, Cancelled };
enum class PurchaseOrderStatus { Draft, Confirmed, Closed, Cancelled };
enum class RecurrenceFrequency { Weekly, Monthly, Quarterly };
enum class NoteKind { SalesCredit, SalesDebit, PurchaseDebit, PurchaseCredit };
// The kind of a product: goods and raw material carry stock, services do not.
enum class ItemType { Goods, Raw, Service };

[[nodiscard]] std::string_view to_text(DocStatus v);
[[nodiscard]] std::string_view to_text(QuotationStatus v);
[[nodiscard]] std::string_view to_text(ChallanStatus v);
[[nodiscard]] std::string_view to_text(PurchaseOrderStatus v);
[[nodiscard]] std::string_view to_text(RecurrenceFrequency v);
[[nodiscard]] std::string_view to_text(NoteKind v);
[[nodiscard]] std::string_view to_text(ItemType v);  // "goods", "raw", "service"

[[nodiscard]] DocStatus parse_document_status(std::string_view text);
[[nodiscard]] QuotationStatus parse_quotation_status(std::string_view text);
[[nodiscard]] ChallanStatus parse_challan_status(std::string_view text);
[[nodiscard]] PurchaseOrderStatus parse_po_status(std::string_view text);
[[nodiscard]] RecurrenceFrequency parse_recurring_frequency(std::string_view text);
[[nodiscard]] NoteKind parse_note_kind(std::string_view text);

// The heading of a note's editor and the title of its printed document ("Sales Credit Note").
[[nodiscard]] std::string_view note_kind_title(NoteKind v);
// Credit notes are numbered in the credit-note series and bring goods into stock; debit
// notes use the debit-note series and take goods out.
[[nodiscard]] bool is_credit_note(NoteKind v);
// The two sales kinds are written to a customer, the two purchase kinds to a supplier.
[[nodiscard]] bool is_sales_note(NoteKind v);

// The label on the product screen: "Goods", "Raw material", "Service".
[[nodiscard]] std::string_view item_type_label(ItemType v);
[[nodiscard]] bool carries_stock(ItemType v);
// A stored item_type: the stored text or the label; anything else reads as Service when the
// row's is_service flag is set, otherwise Goods.
[[nodiscard]] ItemType parse_item_type(std::string_view text, bool is_service);

}  // namespace qv
