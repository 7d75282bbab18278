/*
 * Tests the builders that turn each business document (tax invoice, quotation, delivery challan,
 * credit/debit note, purchase order, purchase bill) into a PDF job, write it under the temporary
 * home, and then open or print it. Small factory functions build one filled sample of each kind on
 * a fixed date. The prepare_* calls are checked for their file name, the Invoice they convert to
 * and their labels; the save_*, write_* and print_* calls are checked for the file they write and
 * the programs they start. External programs are replaced by StubPrograms inside a TempEnv, so
 * each test can see which of lp, lpr and the opener ran and with what arguments. Printing is also
 * tested against its deadline and against an end request, the latter inside a fresh child process.
 */
#include "pdf_invoice/document_builders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pdf_checks.h"
#include "pdf_invoice/classic_invoice.h"
#include "pdf_invoice/pdf_files.h"
#include "platform/dates.h"
#include "platform/end_request.h"
#include "platform/opener.h"
#include "support/fresh_child.h"
#include "support/stub_programs.h"
#include "support/temp_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::StubPrograms;
using test::TempEnv;
using namespace std::chrono;

// All sample documents use this date, and most expected file names end with it in ISO form.
constexpr Date kDate = 2026y / March / 5d;

// Directory that the save and print calls are expected to write into, below the temporary root's
// home.
fs::path pdf_dir(const TempEnv& env) { return env.root() / "home" / "Documents" / "Quorvanest"; }

// True when the output directory was never created or has no entries; the refusal test uses it to
// prove nothing was written.
bool no_pdf_written(const TempEnv& env) { return !fs::exists(pdf_dir(env)) || fs::is_empty(pdf_dir(env)); }

// Its template "modern" selects the standard layout, as the template test shows. State code 27
// matches the sample customers, so those documents come out intra-state.
BusinessProfile business() {
  BusinessProfile b;
  b.name = "Quorvanest Traders";
  b.state_code = "27";
  b.state_name = "Maharashtra";
  b.invoice_template = "modern";
  return b;
}

// Every sample line shares one HSN/SAC code; only the description, quantity and price vary.
LineItem line(const std::string& description, double qty, double price) {
  LineItem l;
  l.description = description;
  l.hsn_sac = "8471";
  l.quantity = qty;
  l.unit_price = price;
  return l;
}

// recalculate fills the totals from the items. The due date is 30 days after the invoice date, and
// the payment-terms test expects it back unchanged.
Invoice invoice() {
  Invoice inv;
  inv.invoice_no = "INV-0012";
  inv.invoice_date = kDate;
  inv.due_date = add_days(kDate, 30);
  inv.customer_name = "Asha Stores";
  inv.customer_state_code = "27";
  inv.items = {line("Keyboard", 2, 500)};
  inv.recalculate();
  return inv;
}

// Unlike invoice(), this is not recalculated, yet the conversion test still finds CGST above zero
// after preparing it.
Quotation quotation() {
  Quotation q;
  q.quote_no = "QT-0003";
  q.quote_date = kDate;
  q.valid_until = 2026y / March / 31d;
  q.customer_name = "Asha Stores";
  q.customer_state_code = "27";
  q.items = {line("Monitor", 1, 9000)};
  return q;
}

// The status and the transport fields are set because both reach the PDF: the status in the
// subtitle and notes, the transporter in the transport block.
DeliveryChallan challan() {
  DeliveryChallan c;
  c.challan_no = "DC-0004";
  c.challan_date = kDate;
  c.customer_name = "Asha Stores";
  c.customer_state_code = "27";
  c.status = ChallanStatus::Dispatched;
  c.vehicle_no = "MH12AB1234";
  c.transporter_name = "Swift Roadways";
  c.items = {line("Cable", 10, 50)};
  return c;
}

// One builder serves all four note kinds; in the tests below the kind alone decides the title and
// the party caption.
CreditDebitNote note(NoteKind kind) {
  CreditDebitNote n;
  n.note_no = "CN-0002";
  n.note_date = kDate;
  n.kind = kind;
  n.party_name = "Asha Stores";
  n.party_state_code = "27";
  n.items = {line("Returned keyboard", 1, 500)};
  n.recalculate();
  return n;
}

// The slash in the number must be replaced in the file name. The supplier's state 29 differs from
// the business's 27. The items, 1×100 plus 2×50, give the 200 taxable expected later.
PurchaseOrder purchase_order() {
  PurchaseOrder o;
  o.po_no = "PO/0007";
  o.po_date = kDate;
  o.supplier_name = "Vega Components";
  o.supplier_state_code = "29";
  o.supplier_state_name = "Karnataka";
  o.status = PurchaseOrderStatus::Confirmed;
  o.items = {line("Chip A", 1, 100), line("Chip B", 2, 50)};
  return o;
}

// Marked inter-state directly, so its PDF is expected to show the IGST subtitle.
PurchaseBill purchase_bill() {
  PurchaseBill b;
  b.bill_no = "PUR-0009";
  b.bill_date = kDate;
  b.supplier_name = "Vega Components";
  b.supplier_state_code = "29";
  b.inter_state = true;
  b.items = {line("Chip A", 4, 100)};
  b.recalculate();
  return b;
}

// A file name is built from the prefix, then the number with unsafe characters turned into
// underscores, then an underscore, the date and ".pdf". So "PO/0007" becomes "PO_0007". In the
// second case the space and each of the two escaped bytes become underscores. An empty number
// leaves a doubled underscore. The tax invoice has no prefix; the other kinds use QT_, DC_, NOTE_,
// PO_ and PUR_.
TEST(DocumentFileName, KindPrefixNumberAndDateMadeSafe) {
  EXPECT_EQ(document_file_name("PO_", "PO/0007", kDate), "PO_PO_0007_2026-03-05.pdf");
  EXPECT_EQ(document_file_name("", "INV 12\xC3\xA9", kDate), "INV_12__2026-03-05.pdf");
  EXPECT_EQ(document_file_name("PO_", "", kDate), "PO__2026-03-05.pdf");
  EXPECT_EQ(document_file_name("QT_", "Q1", 2026y / January / 9d), "QT_Q1_2026-01-09.pdf");

  const BusinessProfile b = business();
  EXPECT_EQ(prepare_invoice_pdf(b, invoice())->file_name, "INV-0012_2026-03-05.pdf");
  EXPECT_EQ(prepare_quotation_pdf(b, quotation())->file_name, "QT_QT-0003_2026-03-05.pdf");
  EXPECT_EQ(prepare_challan_pdf(b, challan())->file_name, "DC_DC-0004_2026-03-05.pdf");
  EXPECT_EQ(prepare_note_pdf(b, note(NoteKind::SalesCredit))->file_name, "NOTE_CN-0002_2026-03-05.pdf");
  EXPECT_EQ(prepare_purchase_order_pdf(b, purchase_order())->file_name, "PO_PO_0007_2026-03-05.pdf");
  EXPECT_EQ(prepare_purchase_bill_pdf(b, purchase_bill())->file_name, "PUR_PUR-0009_2026-03-05.pdf");
}

// Every kind, written and opened: a clean PDF showing the kind's title, party caption,
// subtitle and footer; only the tax invoice prints payment terms and a due date.
TEST(DocumentBuilders, EveryKindWritesACleanPdfWithItsTexts) {
  // Each case saves one kind and lists the texts its PDF must contain and, optionally, the texts
  // it must not contain.
  struct Case {
    const char* kind;
    std::function<Result<std::string>(const BusinessProfile&)> save;
    std::vector<std::string> shows;
    std::vector<std::string> hides = {};
  };
  const std::vector<Case> cases = {
      {"tax invoice",
       [](const BusinessProfile& b) { return save_invoice_pdf(b, invoice()); },
       {"TAX INVOICE", "BILL TO", "Intra-state \xC2\xB7 CGST + SGST", "This is a computer-generated invoice.", "Net 30",
        "Due date"}},
      {"quotation",
       [](const BusinessProfile& b) { return save_quotation_pdf(b, quotation()); },
       {"QUOTATION", "CUSTOMER", "Valid until 2026-03-31 \xC2\xB7 Draft",
        "This is a quotation / estimate - not a tax invoice."}},
      {"delivery challan",
       [](const BusinessProfile& b) { return save_challan_pdf(b, challan()); },
       {"DELIVERY CHALLAN", "CUSTOMER / CONSIGNEE", "Status: Dispatched",
        "Delivery challan - not a tax invoice. Convert to invoice when billing.", "Swift Roadways"}},
      {"sales credit note",
       [](const BusinessProfile& b) { return save_note_pdf(b, note(NoteKind::SalesCredit)); },
       {"Sales Credit Note", "CUSTOMER", "Intra-state \xC2\xB7 CGST + SGST", "Computer-generated credit/debit note."}},
      {"sales debit note",
       [](const BusinessProfile& b) { return save_note_pdf(b, note(NoteKind::SalesDebit)); },
       {"Sales Debit Note", "CUSTOMER", "Computer-generated credit/debit note."}},
      {"purchase debit note",
       [](const BusinessProfile& b) { return save_note_pdf(b, note(NoteKind::PurchaseDebit)); },
       {"Purchase Debit Note", "SUPPLIER", "Computer-generated credit/debit note."}},
      {"purchase credit note",
       [](const BusinessProfile& b) { return save_note_pdf(b, note(NoteKind::PurchaseCredit)); },
       {"Purchase Credit Note", "SUPPLIER", "Computer-generated credit/debit note."}},
      {"purchase order",
       [](const BusinessProfile& b) { return save_purchase_order_pdf(b, purchase_order()); },
       {"PURCHASE ORDER", "SUPPLIER", "Status: Confirmed", "Computer-generated purchase order (not a tax invoice)."},
       {"Intra-state", "Inter-state"}},
      {"purchase bill",
       [](const BusinessProfile& b) { return save_purchase_bill_pdf(b, purchase_bill()); },
       {"PURCHASE BILL", "SUPPLIER", "Inter-state \xC2\xB7 IGST", "Computer-generated purchase bill."}},
  };
  // qpdf and pdftotext are kept because the checks below run them. The opener is a stub that exits
  // 0, so each save can open its file without a real viewer.
  TempEnv env;
  StubPrograms bin(env, true);
  bin.keep({"qpdf", "pdftotext"});
  bin.add(default_opener(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove(bin.dir() / (std::string(default_opener()) + ".done"));
    auto path = c.save(business());
    ASSERT_TRUE(path.has_value()) << path.error();
    EXPECT_EQ(fs::path(*path).parent_path(), pdf_dir(env));
    // The opener gets exactly one argument: the saved path.
    EXPECT_EQ(bin.args_of(default_opener()), std::vector<std::string>{*path});
    std::string check;
    EXPECT_EQ(test::qpdf_check(*path, &check), 0) << check;
    const std::string text = test::pdf_text(*path);
    for (const std::string& shown : c.shows) EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const std::string& hidden : c.hides) EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;
    // Payment terms, the due date and any "Terms" caption belong to the tax invoice alone, so
    // every other kind is checked for their absence.
    if (std::string(c.kind) != "tax invoice") {
      EXPECT_EQ(text.find("Net 30"), std::string::npos) << text;
      EXPECT_EQ(text.find("Due date"), std::string::npos) << text;
      EXPECT_EQ(text.find("Terms"), std::string::npos) << text;
    }
  }
}

TEST(DocumentBuilders, ADocumentWithoutItsPartyIsRefusedAndWritesNothing) {
  // Each case removes the party or the lines from a sample and expects the given refusal message.
  struct Case {
    const char* kind;
    std::function<Result<std::string>()> save;
    const char* message;
  };
  const BusinessProfile b = business();
  // A name made only of spaces, tabs or the escaped sequence is refused just like an empty one.
  // The message depends on the kind: party for invoices, prints and notes; customer for quotations
  // and challans; supplier for the purchase documents.
  const std::vector<Case> cases = {
      {"invoice", [&] { auto d = invoice(); d.customer_name = " \t"; return save_invoice_pdf(b, d); }, kSelectParty},
      {"print", [&] { auto d = invoice(); d.customer_name.clear(); return print_invoice_pdf(b, d); }, kSelectParty},
      {"note", [&] { auto d = note(NoteKind::SalesDebit); d.party_name = "  "; return save_note_pdf(b, d); }, kSelectParty},
      {"quotation", [&] { auto d = quotation(); d.customer_name.clear(); return save_quotation_pdf(b, d); },
       kSelectCustomer},
      {"challan", [&] { auto d = challan(); d.customer_name = "\xE3\x80\x80"; return save_challan_pdf(b, d); },
       kSelectCustomer},
      {"order", [&] { auto d = purchase_order(); d.supplier_name.clear(); return save_purchase_order_pdf(b, d); },
       kSelectSupplier},
      {"bill", [&] { auto d = purchase_bill(); d.supplier_name = " "; return save_purchase_bill_pdf(b, d); },
       kSelectSupplier},
      // A tax invoice needs a described line; its party is checked first.
      {"undescribed invoice", [&] { auto d = invoice(); d.items[0].description = "  "; return save_invoice_pdf(b, d); },
       kAddLineItems},
      {"no lines", [&] { auto d = invoice(); d.items.clear(); return write_invoice_pdf(b, d); }, kAddLineItems},
      {"neither", [&] { auto d = invoice(); d.items.clear(); d.customer_name.clear(); return save_invoice_pdf(b, d); },
       kSelectParty},
  };
  // The opener and lp stubs are installed so that any refusal which still reached them would show
  // up in the checks after the loop.
  TempEnv env;
  StubPrograms bin(env, true);
  bin.add(default_opener(), 0);
  bin.add("lp", 0);
  for (const Case& c : cases) {
    auto result = c.save();
    ASSERT_FALSE(result.has_value()) << c.kind;
    EXPECT_EQ(result.error(), c.message) << c.kind;
  }
  // All ten refusals happen before any file is written or any program is started.
  EXPECT_TRUE(no_pdf_written(env));
  EXPECT_FALSE(bin.ran(default_opener()));
  EXPECT_FALSE(bin.ran("lp"));
  // The message constants are pinned to their exact wording, so a change to any of them fails here
  // as well.
  EXPECT_EQ(std::string(kSelectParty), "Select a party before printing.");
  EXPECT_EQ(std::string(kSelectCustomer), "Select a customer before printing.");
  EXPECT_EQ(std::string(kSelectSupplier), "Select a supplier before printing.");
  EXPECT_EQ(std::string(kAddLineItems), "Add line items before printing.");
}

TEST(DocumentBuilders, OnlyTheTaxInvoiceCarriesPaymentTerms) {
  const BusinessProfile b = business();
  // For every kind, prepare_* returns a job whose document is an Invoice; for the tax invoice the
  // terms and the due date come through unchanged.
  const Invoice inv = prepare_invoice_pdf(b, invoice())->document;
  EXPECT_EQ(inv.payment_terms, "Net 30");
  EXPECT_EQ(inv.due_date, add_days(kDate, 30));

  const std::vector<Invoice> others = {
      prepare_quotation_pdf(b, quotation())->document,  prepare_challan_pdf(b, challan())->document,
      prepare_note_pdf(b, note(NoteKind::SalesCredit))->document,
      prepare_purchase_order_pdf(b, purchase_order())->document, prepare_purchase_bill_pdf(b, purchase_bill())->document,
  };
  // The other kinds carry no payment terms, and their due date collapses to their own document
  // date.
  for (const Invoice& doc : others) {
    EXPECT_EQ(doc.payment_terms, "") << doc.invoice_no;
    EXPECT_EQ(doc.invoice_date, kDate) << doc.invoice_no;
    EXPECT_EQ(doc.due_date, kDate) << doc.invoice_no;
  }
}

TEST(DocumentBuilders, ConversionsCarryEachKindsFields) {
  const BusinessProfile b = business();

  // Orders: every line split into CGST and SGST whatever the supplier's state.
  PurchaseOrder order = purchase_order();
  // The notes are copied unchanged. The expected totals are 200 taxable, 18 CGST plus 18 SGST and
  // a grand total of 236, with no IGST, even though the supplier's state differs from the
  // business's.
  order.notes = "Deliver by Friday";
  auto po = prepare_purchase_order_pdf(b, order);
  ASSERT_TRUE(po.has_value());
  EXPECT_EQ(po->document.invoice_no, "PO/0007");
  EXPECT_EQ(po->document.customer_name, "Vega Components");
  // The place of supply is built as code, " - ", name; when both are cleared, only the separator
  // remains.
  EXPECT_EQ(po->document.place_of_supply, "29 - Karnataka");
  EXPECT_FALSE(po->document.inter_state);
  EXPECT_DOUBLE_EQ(po->document.taxable_total, 200.0);
  EXPECT_DOUBLE_EQ(po->document.cgst_total, 18.0);
  EXPECT_DOUBLE_EQ(po->document.sgst_total, 18.0);
  EXPECT_DOUBLE_EQ(po->document.igst_total, 0.0);
  EXPECT_DOUBLE_EQ(po->document.grand_total, 236.0);
  EXPECT_EQ(po->document.notes, "Deliver by Friday");
  EXPECT_EQ(po->labels.subtitle, "Status: Confirmed");
  order.supplier_state_code.clear();
  order.supplier_state_name.clear();
  EXPECT_EQ(prepare_purchase_order_pdf(b, order)->document.place_of_supply, " - ");

  // Quotations: inter-state against the business; blank lines dropped; validity in the notes.
  Quotation q = quotation();
  // The customer shares the business's state code, so the quotation is intra-state with CGST. Its
  // notes start with the validity sentence and a trailing space, even when the quotation's own
  // notes are empty.
  auto same_state = prepare_quotation_pdf(b, q);
  EXPECT_FALSE(same_state->document.inter_state);
  EXPECT_GT(same_state->document.cgst_total, 0);
  EXPECT_EQ(same_state->document.notes, "Valid until 2026-03-31. ");
  EXPECT_EQ(same_state->labels.subtitle, "Valid until 2026-03-31 \xC2\xB7 Draft");
  // Changing only the customer's state to 29 makes the quotation inter-state. Its own notes are
  // appended after the validity sentence, and the status word replaces Draft in the subtitle.
  q.customer_state_code = "29";
  q.status = QuotationStatus::Sent;
  q.notes = "Prices firm";
  q.items = {LineItem{}};
  auto other_state = prepare_quotation_pdf(b, q);
  EXPECT_TRUE(other_state->document.inter_state);
  EXPECT_EQ(other_state->document.notes, "Valid until 2026-03-31. Prices firm");
  EXPECT_EQ(other_state->labels.subtitle, "Valid until 2026-03-31 \xC2\xB7 Sent");
  EXPECT_EQ(other_state->document.items.size(), 1u);  // the default line stands in

  // Challans: the status leads the notes; transport details go to the transport block.
  DeliveryChallan c = challan();
  // Without notes of its own, a challan's notes are "Status: " followed by the status. With notes,
  // the bare status and the notes are joined by the separator.
  EXPECT_EQ(prepare_challan_pdf(b, c)->document.notes, "Status: Dispatched");
  c.notes = "Fragile";
  auto dc = prepare_challan_pdf(b, c);
  EXPECT_EQ(dc->document.notes, "Dispatched \xC2\xB7 Fragile");
  // The vehicle number and the transporter move into the invoice's transport fields.
  EXPECT_EQ(dc->document.vehicle_no, "MH12AB1234");
  EXPECT_EQ(dc->document.transporter_name, "Swift Roadways");

  // Notes: the stored totals as they are; the reference only when typed.
  CreditDebitNote n = note(NoteKind::PurchaseDebit);
  n.grand_total = 123.45;  // stored, not recalculated
  auto pd = prepare_note_pdf(b, n);
  // Purchase note kinds caption the party as SUPPLIER. The reference stays empty until ref_doc_no
  // is set, and then reads "Against: " followed by the number.
  EXPECT_EQ(pd->labels.title, "Purchase Debit Note");
  EXPECT_EQ(pd->labels.party_label, "SUPPLIER");
  EXPECT_EQ(pd->labels.reference, "");
  EXPECT_DOUBLE_EQ(pd->document.grand_total, 123.45);
  n.ref_doc_no = "INV-0007";
  EXPECT_EQ(prepare_note_pdf(b, n)->labels.reference, "Against: INV-0007");

  // Bills: the paid amount comes along, the godown does not.
  PurchaseBill bill = purchase_bill();
  // paid is copied across, warehouse_id is reset to 0 in the converted document, and inter_state
  // is kept from the bill.
  bill.paid = 100;
  bill.warehouse_id = 4;
  auto pur = prepare_purchase_bill_pdf(b, bill);
  EXPECT_DOUBLE_EQ(pur->document.paid, 100.0);
  EXPECT_EQ(pur->document.warehouse_id, 0);
  EXPECT_TRUE(pur->document.inter_state);
}

// The business's template picks the tax invoice's layout, and only the tax invoice's.
TEST(DocumentBuilders, TheTemplateChoosesTheInvoiceLayoutOnly) {
  // Reference bytes for the three layouts are rendered once. They must differ from each other, or
  // the comparisons below could not tell the layouts apart.
  TempEnv env;
  BusinessProfile b = business();
  const Invoice inv = invoice();
  const auto job = prepare_invoice_pdf(b, inv);
  ASSERT_TRUE(job.has_value());
  const std::string classic = *render_classic_invoice(b, inv);
  const std::string standard = *render_document(b, inv, job->labels, false);
  const std::string compact = *render_document(b, inv, job->labels, true);
  ASSERT_NE(classic, standard);
  ASSERT_NE(standard, compact);

  struct Case {
    const char* template_text;
    const std::string* expected;
  };
  // The template text is matched after trimming and ignoring case, as " Compact " and "CLASSIC"
  // show; empty and unknown names fall back to the standard layout.
  const std::vector<Case> cases = {
      {" Compact ", &compact}, {"CLASSIC", &classic}, {"classic", &classic}, {"modern", &standard},
      {"", &standard},         {"fancy", &standard},
  };
  for (const Case& c : cases) {
    b.invoice_template = c.template_text;
    auto path = write_invoice_pdf(b, inv);
    ASSERT_TRUE(path.has_value()) << path.error();
    // The written file must equal the reference byte for byte, so rendering the same inputs twice
    // has to give identical output.
    EXPECT_TRUE(test::read_file(*path) == *c.expected) << "'" << c.template_text << "'";
  }

  // Even with the classic template set, a quotation renders in the standard, non-compact layout.
  b.invoice_template = "classic";
  auto q = prepare_quotation_pdf(b, quotation());
  ASSERT_TRUE(q.has_value());
  // save_quotation_pdf opens the file it writes, so the opener stub is installed just before that
  // call.
  StubPrograms bin(env, true);
  bin.add(default_opener(), 0);
  auto path = save_quotation_pdf(b, quotation());
  ASSERT_TRUE(path.has_value()) << path.error();
  EXPECT_TRUE(test::read_file(*path) == *render_document(b, q->document, q->labels, false));
}

// Printing: lp first, then lpr, each given the path as its one argument; when neither prints
// the viewer is opened instead. The path runs through a home whose name needs quoting. A
// spooler that never answers holds printing only until the deadline, which lp and lpr share.
// No stored text can make a PDF fail: a megabyte name without a space, bad UTF-8, NUL bytes
// and a formula in every text of the invoice and the business, through all three layouts.
TEST(DocumentBuilders, NoStoredTextMakesAnyLayoutFail) {
  TempEnv env;
  // One mebibyte of W with no space in it, so no word break can split it.
  const std::string huge(1 << 20, 'W');
  // The explicit length of 19 keeps the embedded NUL and the bytes after it, which the plain
  // C-string constructor would cut off.
  const std::string bad = std::string("Bad\xff\xfe bytes\0and NUL", 19) + "\xe2\x82";
  BusinessProfile b = business();
  b.name = huge;
  b.address = bad + huge;
  b.city = huge;
  b.phone = bad;
  b.email = huge;
  b.bank_name = huge;
  b.bank_account = bad;
  b.invoice_declaration = huge;
  Invoice inv = invoice();
  inv.customer_name = huge;
  inv.customer_address = bad + " " + huge;
  inv.customer_gstin = bad;
  inv.place_of_supply = huge;
  inv.notes = huge;
  inv.transporter_name = huge;
  inv.vehicle_no = bad;
  inv.eway_bill_no = huge;
  inv.po_no = huge;
  inv.challan_no = bad;
  inv.payment_terms = huge;
  // The second line's description carries a spreadsheet-formula text, and the first line's hsn_sac
  // and unit are also huge.
  inv.items = {line(huge, 1, 10), line(bad + " =cmd|' /C calc'!A0", 2, 5)};
  inv.items[0].hsn_sac = huge;
  inv.items[0].unit = huge;
  inv.recalculate();
  const auto job = prepare_invoice_pdf(b, inv);
  ASSERT_TRUE(job.has_value());
  struct Case {
    const char* layout;
    Result<std::string> bytes;
  };
  // Each layout renders the same hostile invoice directly, without going through the save calls.
  const Case cases[] = {
      {"classic", render_classic_invoice(b, inv)},
      {"standard", render_document(b, inv, job->labels, false)},
      {"compact", render_document(b, inv, job->labels, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_TRUE(c.bytes) << c.bytes.error();
    const fs::path pdf = test::save_pdf(env.root(), std::string(c.layout) + ".pdf", *c.bytes);
    std::string report;
    EXPECT_EQ(test::qpdf_check(pdf, &report), 0) << report;
    // Finding a run of W in the extracted text shows that the huge text reached the page instead
    // of being dropped.
    EXPECT_NE(test::pdf_text(pdf).find("WWWW"), std::string::npos);
  }
}

TEST(PrintInvoicePdf, LpThenLprThenTheViewer) {
  // Each case sets the stubs' exit statuses and the outcome text expected from
  // print_invoice_pdf_within.
  struct Case {
    const char* name;
    std::optional<int> lp, lpr, opener;  // exit status of each stub; none: not on PATH
    bool ok;
    std::string expected;  // "{path}" stands for the written file
    bool lp_hangs = false;  // lp never exits
    bool lp_leaves_helper = false;  // lp exits, leaving a child that holds its output open
  };
  // The reason text reported whenever neither lp nor lpr succeeded.
  const std::string reason = "No system print command succeeded (lp/lpr)";
  const std::string opener = default_opener();
  // The order tried is lp, then lpr only if lp did not print, then the opener. When the opener
  // also fails, the result is an error naming both failures, including a missing opener's launch
  // error.
  const std::vector<Case> cases = {
      {"lp prints", 0, 0, 0, true, "Sent to printer via lp.\nPDF: {path}"},
      {"lp fails", 1, 0, 0, true, "Sent to printer via lpr.\nPDF: {path}"},
      {"no lp", std::nullopt, 0, 0, true, "Sent to printer via lpr.\nPDF: {path}"},
      {"both fail", 2, 1, 0, true, "Opened PDF (direct print failed: " + reason + ").\nUse Ctrl+P.\n{path}"},
      {"neither there", std::nullopt, std::nullopt, 0, true,
       "Opened PDF (direct print failed: " + reason + ").\nUse Ctrl+P.\n{path}"},
      {"nothing works", 1, 1, 3, false,
       "Print failed (" + reason + "); open failed (" + opener + " exited with status 3). PDF at {path}"},
      {"no opener either", std::nullopt, std::nullopt, std::nullopt, false,
       "Print failed (" + reason + "); open failed (Could not run " + opener +
           ": No such file or directory). PDF at {path}"},
      {"lp never answers", 0, 0, 0, true, "Opened PDF (direct print failed: " + reason + ").\nUse Ctrl+P.\n{path}",
       true},
      {"lp leaves a helper behind", 0, 0, 0, true, "Sent to printer via lp.\nPDF: {path}", false, true},
  };
  // lp and lpr share these 3 s. In the hanging case, the print may overrun them only by the 5 s
  // margin allowed below.
  const auto deadline = std::chrono::milliseconds(3000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempEnv env;
    // The home holds double and single quotes, an ampersand and a command substitution, so any
    // path handed to a shell unquoted would break or run it.
    const fs::path home = env.root() / "a \"quoted\" & 'odd' $(home)";
    env.set_env("HOME", home.string());
    StubPrograms bin(env, true);
    bin.keep({"qpdf", "sleep"});
    const std::string held = StubPrograms::held_until("release");
    // The hanging lp runs the held command in the foreground. The helper case runs it in a
    // background subshell, so lp exits 0 while a child keeps its output open.
    if (c.lp) bin.add("lp", *c.lp, c.lp_hangs ? held : c.lp_leaves_helper ? "(" + held + ") &" : "");
    if (c.lpr) bin.add("lpr", *c.lpr);
    if (c.opener) bin.add(opener, *c.opener);

    const std::string path = (home / "Documents" / "Quorvanest" / "INV-0012_2026-03-05.pdf").string();
    std::string expected = c.expected;
    // Replaces the six-character "{path}" marker with the expected output path.
    expected.replace(expected.find("{path}"), 6, path);
    const auto start = std::chrono::steady_clock::now();
    auto result = print_invoice_pdf_within(business(), invoice(), {}, deadline);
    if (c.lp_hangs) {
      EXPECT_LT(std::chrono::steady_clock::now() - start, deadline + std::chrono::seconds(5));
    }
    if (c.lp_leaves_helper) {
      // lp's exit is enough: a helper still holding lp's output must not make printing wait until
      // the deadline.
      EXPECT_LT(std::chrono::steady_clock::now() - start, deadline);
    }
    ASSERT_EQ(result.has_value(), c.ok) << (result ? *result : result.error());
    EXPECT_EQ(c.ok ? *result : result.error(), expected);
    // The checking helper quotes for the shell, which this home defeats: check a plain copy.
    const fs::path plain = env.root() / "printed.pdf";
    ASSERT_TRUE(fs::copy_file(path, plain));
    EXPECT_EQ(test::qpdf_check(plain), 0);

    const std::vector<std::string> one{path};
    if (c.lp) {
      EXPECT_EQ(bin.args_of("lp"), one);
    }
    // lp counts as printed only when it exits 0 before the deadline; a hanging lp is treated as
    // failing even though its stub status is 0.
    const bool lp_printed = c.lp == 0 && !c.lp_hangs;
    if (c.lpr) {
      // lpr asks the spooler that lp could not reach, and the deadline is spent.
      if (lp_printed || c.lp_hangs) {
        EXPECT_FALSE(bin.ran("lpr"));
      } else {
        EXPECT_EQ(bin.args_of("lpr"), one);
      }
    }
    // printed is true when lp printed, or when lpr exited 0 with time still left; the opener must
    // run exactly when neither did.
    const bool printed = lp_printed || (c.lpr == 0 && !c.lp_hangs);
    if (c.opener) {
      if (printed) {
        EXPECT_FALSE(bin.ran(opener));
      } else {
        EXPECT_EQ(bin.args_of(opener), one);
      }
    }
  }
}

// The program's end asked for while lp holds the print (it would for 30 s), or before the print:
// not printed, lpr not asked, no viewer opened, and at once, far inside the print's deadline.
// In a child process: the request is for good.
TEST(PrintInvoicePdf, TheEndRequestEndsThePrintWithNothingElseTried) {
  struct Case {
    const char* name;
    bool before;
  };
  for (const Case c : {Case{"while lp runs", false}, Case{"before the print", true}}) {
    SCOPED_TRACE(c.name);
    test::in_fresh_child([&] {
      using test::need;
      TempEnv env;
      StubPrograms bin(env, true);
      bin.keep({"sleep"});
      // lp sleeps 30 s and lpr would succeed, so a quick return without lpr can only come from the
      // end request.
      bin.add("lp", 0, "sleep 30");
      bin.add("lpr", 0);
      bool viewer_opened = false;
      // Starts at the current time so the before case measures its return from the start of the
      // print; the asker overwrites it with the moment it asks.
      std::atomic<steady_clock::time_point> asked{steady_clock::now()};
      std::thread asker;
      if (c.before) {
        request_end();
      } else {
        // A moment after lp has started.
        asker = std::thread([&] {
          // Polls up to 1000 times at 10 ms, about 10 s, for lp to start, then waits 100 ms more
          // so the request lands while lp is sleeping.
          for (int i = 0; i < 1000 && !bin.ran("lp"); ++i) std::this_thread::sleep_for(milliseconds(10));
          std::this_thread::sleep_for(milliseconds(100));
          asked = steady_clock::now();
          request_end();
        });
      }
      // The viewer is passed in as a callback that only records being called, so opening is
      // observed without a stub opener.
      auto result = print_invoice_pdf_within(
          business(), invoice(),
          [&](const std::string&) -> Result<void> {
            viewer_opened = true;
            return {};
          },
          seconds(10));
      const auto returned = steady_clock::now();
      if (asker.joinable()) asker.join();
      // The print must return within 1 s of the request, far inside both its 10 s deadline and
      // lp's 30 s sleep.
      need(returned - asked.load() < seconds(1), "returned within a second of the request");
      const std::string path = (pdf_dir(env) / "INV-0012_2026-03-05.pdf").string();
      // The error must equal print_ended for the path, and lp must have started only in the
      // while-running case.
      need(!result.has_value() && result.error() == print_ended(path), "not printed, and said so");
      need(bin.ran("lp") != c.before, c.before ? "lp not started" : "lp started");
      need(!bin.ran("lpr"), "lpr not asked");
      need(!viewer_opened, "no viewer opened");
    });
  }
}

}  // namespace
}  // namespace qv
