/*
 * Maps each text-stored enumeration to and from its text through one constexpr table per
 * enumeration, indexed by the enumerator's underlying value. to_text, note_kind_title and
 * item_type_label look up by index and fall back to the first entry. The parse functions scan a
 * table and return a given fallback. The static_asserts tie each table's length to its
 * enumeration's last value, so adding an enumerator without a text stops the build.
 */
#include "models/enums.h"

#include <array>
#include <cstddef>

namespace qv {
namespace {

using Texts = std::string_view;

// Stored texts, in the order of the enumeration values. The order matters: a quotation or a
// challan at Converted or later counts as done.
constexpr std::array<Texts, 3> kDocStatus{"Draft", "Finalized", "Cancelled"};
constexpr std::array<Texts, 5> kQuotationStatus{"Draft", "Sent", "Accepted", "Converted", "Cancelled"};
constexpr std::array<Texts, 5> kChallanStatus{"Draft", "Dispatched", "Delivered", "Converted", "Cancelled"};
constexpr std::array<Texts, 4> kPoStatus{"Draft", "Confirmed", "Closed", "Cancelled"};
// The parse fallback for frequencies is Monthly, index 1, not this table's first entry.
constexpr std::array<Texts, 3> kFrequency{"Weekly", "Monthly", "Quarterly"};
constexpr std::array<Texts, 4> kNoteKind{"SalesCredit", "SalesDebit", "PurchaseDebit", "PurchaseCredit"};
constexpr std::array<Texts, 4> kNoteTitle{"Sales Credit Note", "Sales Debit Note", "Purchase Debit Note",
                                          "Purchase Credit Note"};
// The stored text and the label of one item type share an index, which lets parse_item_type accept
// either.
constexpr std::array<Texts, 3> kItemType{"goods", "raw", "service"};
constexpr std::array<Texts, 3> kItemTypeLabel{"Goods", "Raw material", "Service"};

// This assumes the enumerators count up from 0 without gaps and `last` is the highest;
// DocStatus::Cancelled is 2, giving 3.
template <class E>
constexpr std::size_t count_of(E last) {
  return static_cast<std::size_t>(last) + 1;
}

// These checks cover only the sizes; reordering enumerators without reordering the texts would
// still compile but swap meanings.
static_assert(kDocStatus.size() == count_of(DocStatus::Cancelled));
static_assert(kQuotationStatus.size() == count_of(QuotationStatus::Cancelled));
static_assert(kChallanStatus.size() == count_of(ChallanStatus::Cancelled));
static_assert(kPoStatus.size() == count_of(PurchaseOrderStatus::Cancelled));
static_assert(kFrequency.size() == count_of(RecurrenceFrequency::Quarterly));
static_assert(kNoteKind.size() == count_of(NoteKind::PurchaseCredit));
static_assert(kNoteTitle.size() == kNoteKind.size());
static_assert(kItemType.size() == count_of(ItemType::Service));
static_assert(kItemTypeLabel.size() == kItemType.size());

template <class E, std::size_t N>
Texts text_of(const std::array<Texts, N>& texts, E v) {
  auto i = static_cast<std::size_t>(v);
  // An out-of-range value such as static_cast<DocStatus>(7) yields "Draft" instead of reading past
  // the array.
  return i < N ? texts[i] : texts[0];
}

// Whole-text, case-sensitive comparison without trimming; the first equal text wins.
template <class E, std::size_t N>
E value_of(const std::array<Texts, N>& texts, std::string_view text, E fallback) {
  // No table holds an empty text, so empty input always ends at the fallback.
  for (std::size_t i = 0; i < N; ++i)
    if (texts[i] == text) return static_cast<E>(i);
  return fallback;
}

}  // namespace

std::string_view to_text(DocStatus v) { return text_of(kDocStatus, v); }
std::string_view to_text(QuotationStatus v) { return text_of(kQuotationStatus, v); }
std::string_view to_text(ChallanStatus v) { return text_of(kChallanStatus, v); }
std::string_view to_text(PurchaseOrderStatus v) { return text_of(kPoStatus, v); }
std::string_view to_text(RecurrenceFrequency v) { return text_of(kFrequency, v); }
std::string_view to_text(NoteKind v) { return text_of(kNoteKind, v); }
std::string_view to_text(ItemType v) { return text_of(kItemType, v); }

// An unrecognised stored status, including one with stray spaces or another case, reads as Draft.
DocStatus parse_document_status(std::string_view text) { return value_of(kDocStatus, text, DocStatus::Draft); }
QuotationStatus parse_quotation_status(std::string_view text) {
  return value_of(kQuotationStatus, text, QuotationStatus::Draft);
}
ChallanStatus parse_challan_status(std::string_view text) {
  return value_of(kChallanStatus, text, ChallanStatus::Draft);
}
PurchaseOrderStatus parse_po_status(std::string_view text) {
  return value_of(kPoStatus, text, PurchaseOrderStatus::Draft);
}
RecurrenceFrequency parse_recurring_frequency(std::string_view text) {
  return value_of(kFrequency, text, RecurrenceFrequency::Monthly);
}
NoteKind parse_note_kind(std::string_view text) { return value_of(kNoteKind, text, NoteKind::SalesCredit); }

std::string_view note_kind_title(NoteKind v) { return text_of(kNoteTitle, v); }
// Only the two credit kinds count; both debit kinds return false.
bool is_credit_note(NoteKind v) { return v == NoteKind::SalesCredit || v == NoteKind::PurchaseCredit; }
bool is_sales_note(NoteKind v) { return v == NoteKind::SalesCredit || v == NoteKind::SalesDebit; }

std::string_view item_type_label(ItemType v) { return text_of(kItemTypeLabel, v); }
// Goods and Raw both carry stock.
bool carries_stock(ItemType v) { return v != ItemType::Service; }

ItemType parse_item_type(std::string_view text, bool is_service) {
  // The stored text and the label are tried at each index. "raw" and "Raw material" both give Raw,
  // while "Raw" matches neither and falls through to the is_service choice.
  for (std::size_t i = 0; i < kItemType.size(); ++i)
    if (kItemType[i] == text || kItemTypeLabel[i] == text) return static_cast<ItemType>(i);
  return is_service ? ItemType::Service : ItemType::Goods;
}

}  // namespace qv
