/*
 * Checks the text forms of the stored enumerations. Every value round-trips through to_text and
 * its parse function. Parsing accepts only the exact, case-sensitive text, and any other text
 * falls back to a fixed default for each enumeration. The file also checks note-kind titles with
 * their credit and sales classification. Last, it checks the item-type parser, which accepts a
 * stored text or a label and otherwise decides by a service flag.
 */
#include "models/enums.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Each enumeration has its own parse function, so it is passed in, while to_text is picked by
// overload on E.
template <class E, class Parse>
void expect_round_trip(std::initializer_list<E> values, Parse parse) {
  for (E v : values) EXPECT_EQ(parse(to_text(v)), v) << to_text(v);
}

TEST(StoredTexts, EveryValueReadsBackAsItself) {
  using DS = DocStatus;
  using QS = QuotationStatus;
  using CS = ChallanStatus;
  using PS = PurchaseOrderStatus;
  using RF = RecurrenceFrequency;
  using NK = NoteKind;
  expect_round_trip({DS::Draft, DS::Finalized, DS::Cancelled}, parse_document_status);
  expect_round_trip({QS::Draft, QS::Sent, QS::Accepted, QS::Converted, QS::Cancelled}, parse_quotation_status);
  expect_round_trip({CS::Draft, CS::Dispatched, CS::Delivered, CS::Converted, CS::Cancelled}, parse_challan_status);
  expect_round_trip({PS::Draft, PS::Confirmed, PS::Closed, PS::Cancelled}, parse_po_status);
  expect_round_trip({RF::Weekly, RF::Monthly, RF::Quarterly}, parse_recurring_frequency);
  expect_round_trip({NK::SalesCredit, NK::SalesDebit, NK::PurchaseDebit, NK::PurchaseCredit}, parse_note_kind);
}

TEST(StoredTexts, ExactTextsWritten) {
  EXPECT_EQ(to_text(DocStatus::Finalized), "Finalized");
  EXPECT_EQ(to_text(QuotationStatus::Accepted), "Accepted");
  EXPECT_EQ(to_text(ChallanStatus::Dispatched), "Dispatched");
  EXPECT_EQ(to_text(PurchaseOrderStatus::Confirmed), "Confirmed");
  EXPECT_EQ(to_text(RecurrenceFrequency::Quarterly), "Quarterly");
  EXPECT_EQ(to_text(NoteKind::PurchaseDebit), "PurchaseDebit");
  // Item types are stored in lowercase, unlike the capitalised status texts.
  EXPECT_EQ(to_text(ItemType::Raw), "raw");
}

TEST(StoredTexts, UnknownTextsReadAsTheFallback) {
  struct Case {
    const char* text;
    DocStatus expected;
  };
  // Any difference in case or spacing, and the empty text, misses the match and reads as Draft.
  const Case cases[] = {{"Finalized", DocStatus::Finalized}, {"finalized", DocStatus::Draft},
                        {"FINALIZED", DocStatus::Draft},     {"Finalized ", DocStatus::Draft},
                        {"", DocStatus::Draft},              {"Cancelled", DocStatus::Cancelled}};
  for (const auto& c : cases) EXPECT_EQ(parse_document_status(c.text), c.expected) << '"' << c.text << '"';

  EXPECT_EQ(parse_quotation_status("Converted"), QuotationStatus::Converted);
  // A status that belongs only to another enumeration is unknown here and reads as this
  // enumeration's Draft.
  EXPECT_EQ(parse_quotation_status("Dispatched"), QuotationStatus::Draft);
  EXPECT_EQ(parse_challan_status("Dispatched"), ChallanStatus::Dispatched);
  EXPECT_EQ(parse_challan_status("Sent"), ChallanStatus::Draft);  // a quotation text only
  EXPECT_EQ(parse_po_status("Closed"), PurchaseOrderStatus::Closed);
  EXPECT_EQ(parse_po_status(" Closed"), PurchaseOrderStatus::Draft);

  // Frequencies fall back to Monthly, not to the first value.
  EXPECT_EQ(parse_recurring_frequency("Weekly"), RecurrenceFrequency::Weekly);
  EXPECT_EQ(parse_recurring_frequency("Quarterly"), RecurrenceFrequency::Quarterly);
  EXPECT_EQ(parse_recurring_frequency("weekly"), RecurrenceFrequency::Monthly);
  EXPECT_EQ(parse_recurring_frequency("Yearly"), RecurrenceFrequency::Monthly);
  EXPECT_EQ(parse_recurring_frequency(""), RecurrenceFrequency::Monthly);

  EXPECT_EQ(parse_note_kind("PurchaseCredit"), NoteKind::PurchaseCredit);
  // Unknown note texts read as SalesCredit. A title is not a stored text, so it does not parse
  // back to its kind.
  EXPECT_EQ(parse_note_kind("Purchase Credit Note"), NoteKind::SalesCredit);
}

TEST(StoredTexts, EmbeddedNulIsNotAMatch) {
  using namespace std::string_literals;
  // The s literal keeps the trailing NUL in a 10-character string, which must not compare equal to
  // Finalized.
  EXPECT_EQ(parse_document_status("Finalized\0"s), DocStatus::Draft);
}

TEST(NoteKinds, TitlesAndSeries) {
  struct Case {
    NoteKind kind;
    const char* title;
    bool credit;
    bool sales;
  };
  // Credit versus debit and sales versus purchase are independent, and each of the four kinds is
  // one pairing of the two.
  const Case cases[] = {{NoteKind::SalesCredit, "Sales Credit Note", true, true},
                        {NoteKind::SalesDebit, "Sales Debit Note", false, true},
                        {NoteKind::PurchaseDebit, "Purchase Debit Note", false, false},
                        {NoteKind::PurchaseCredit, "Purchase Credit Note", true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(note_kind_title(c.kind), c.title);
    EXPECT_EQ(is_credit_note(c.kind), c.credit) << c.title;
    EXPECT_EQ(is_sales_note(c.kind), c.sales) << c.title;
  }
}

TEST(ItemTypes, StoredTextOrLabelElseTheServiceFlag) {
  struct Case {
    const char* text;
    bool is_service;
    ItemType expected;
  };
  // A stored text or label wins over the flag. Anything else falls back to Service when the flag
  // is set and to Goods otherwise. That includes "GOODS" and "Raw", which is neither the stored
  // "raw" nor the label "Raw material".
  const Case cases[] = {
      {"goods", true, ItemType::Goods},      {"Goods", true, ItemType::Goods},
      {"raw", true, ItemType::Raw},          {"Raw material", false, ItemType::Raw},
      {"service", false, ItemType::Service}, {"Service", false, ItemType::Service},
      {"", false, ItemType::Goods},          {"", true, ItemType::Service},
      {"GOODS", false, ItemType::Goods},     {"Raw", true, ItemType::Service},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_item_type(c.text, c.is_service), c.expected) << '"' << c.text << "\" " << c.is_service;
  EXPECT_EQ(item_type_label(ItemType::Raw), "Raw material");
  // Raw material carries stock and a service does not.
  EXPECT_TRUE(carries_stock(ItemType::Raw));
  EXPECT_FALSE(carries_stock(ItemType::Service));
}

}  // namespace
}  // namespace qv
