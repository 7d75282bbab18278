#pragma once
// The state and the steps every document screen shares (invoices, quotations, challans,
// recurring templates, purchase bills, purchase orders, credit/debit notes): the form in the
// editor, the masters its boxes list, the PDF and barcode text, and what "Back", a save and a
// PDF do. A kind's screen state is a DocumentScreen<Doc> with the kind's own lists beside it;
// a mend to one of these steps is made here once for every kind.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/numbering.h"
#include "db/payments.h"
#include "db/warehouses.h"
#include "models/attachment.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/ids.h"
#include "models/line_item.h"
#include "models/money.h"
#include "models/product.h"
#include "platform/result.h"
#include "platform/text.h"
#include "ui/documents/pdf_card.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

// Where each editor kind's form names its godown (null: the kind names none). A godown of 0
// stands for the default one, so the editors compare forms by the godown meant; every kind says
// which it is, so a new kind cannot be left out of that by accident.
template <class Doc>
struct FormGodown;
template <auto kMember>
struct GodownAt {
  static constexpr auto member = kMember;
};
template <> struct FormGodown<Invoice> : GodownAt<&Invoice::warehouse_id> {};
template <> struct FormGodown<PurchaseBill> : GodownAt<&PurchaseBill::warehouse_id> {};
template <> struct FormGodown<CreditDebitNote> : GodownAt<&CreditDebitNote::warehouse_id> {};
// An order's godown is carried to the bill made from it, where 0 is the default one too.
template <> struct FormGodown<PurchaseOrder> : GodownAt<&PurchaseOrder::warehouse_id> {};
template <> struct FormGodown<Quotation> : GodownAt<nullptr> {};
template <> struct FormGodown<DeliveryChallan> : GodownAt<nullptr> {};
template <> struct FormGodown<RecurringInvoice> : GodownAt<nullptr> {};

// The figures each editor kind's form works out itself (its totals, the discount's amount, the
// paid sum read with it), beside the ones its lines work out (LineFigures); what the user types
// or picks is none of them. Every kind says which are its figures, as it says its godown.
template <class Doc>
struct FormFigures;
template <auto... kMembers>
struct FiguresAt {
  // Each figure as two decimals write it (as_written).
  template <class Doc>
  static void write(Doc& doc) {
    ((doc.*kMembers = as_written(doc.*kMembers)), ...);
  }
};
template <>
struct FormFigures<Invoice> : FiguresAt<&Invoice::discount_amount, &Invoice::taxable_total, &Invoice::cgst_total,
                                        &Invoice::sgst_total, &Invoice::igst_total, &Invoice::grand_total,
                                        &Invoice::paid> {};
template <>
struct FormFigures<PurchaseBill> : FiguresAt<&PurchaseBill::taxable_total, &PurchaseBill::cgst_total,
                                             &PurchaseBill::sgst_total, &PurchaseBill::igst_total,
                                             &PurchaseBill::grand_total, &PurchaseBill::paid> {};
template <>
struct FormFigures<CreditDebitNote>
    : FiguresAt<&CreditDebitNote::taxable_total, &CreditDebitNote::cgst_total, &CreditDebitNote::sgst_total,
                &CreditDebitNote::igst_total, &CreditDebitNote::grand_total> {};
// These keep no totals of their own; their lines' amounts are all they work out.
template <> struct FormFigures<PurchaseOrder> : FiguresAt<> {};
template <> struct FormFigures<Quotation> : FiguresAt<> {};
template <> struct FormFigures<DeliveryChallan> : FiguresAt<> {};
template <> struct FormFigures<RecurringInvoice> : FiguresAt<> {};
// A line's amounts, worked out from its quantity, rate, discount and rate of tax.
using LineFigures = FiguresAt<&LineItem::taxable_amount, &LineItem::cgst, &LineItem::sgst, &LineItem::igst,
                              &LineItem::line_total>;

// A form as its edits are measured: each figure it works out as it is written, to the paisa (a
// recalculation that moves one by a last bit, as the PDF's does over a row other arithmetic
// wrote, changes nothing the user can see), and its godown as the one its id stands for in
// `warehouses` (a stored 0 and the default's id are one). Quantities, rates and discounts stay
// exactly as typed: a quantity of 1.5 is no amount of money.
template <class Doc>
[[nodiscard]] Doc as_measured(Doc doc, const std::vector<Warehouse>& warehouses) {
  constexpr std::int64_t Doc::*godown = FormGodown<Doc>::member;
  if constexpr (godown != nullptr) doc.*godown = meant_godown(doc.*godown, warehouses);
  FormFigures<Doc>::write(doc);
  for (LineItem& line : doc.items) LineFigures::write(line);
  return doc;
}

// Whether two forms of a kind are the same document: equal in every field as_measured measures.
template <class Doc>
[[nodiscard]] bool same_form(const Doc& a, const Doc& b, const std::vector<Warehouse>& warehouses) {
  return a == b || as_measured(a, warehouses) == as_measured(b, warehouses);
}

// What an editor's form was when it was opened, started or last stored, and what the screen
// showed when that was taken; has_unsaved_edits compares the form with it.
template <class Doc>
struct FormBaseline {
  Doc form = Doc::make();
  Id id = 0;
  bool editing = false;
  // Frames after a load in which the form may still change without the user (the editor's
  // first frame works out the totals and fills defaults): the baseline follows the form.
  int settling = 0;
};

template <class Doc>
struct DocumentScreen : StatusLines {
  Doc form = Doc::make();                // id 0 = not saved yet
  std::string search;                    // as typed
  std::vector<Product> products;         // for the lines' product boxes
  std::vector<Warehouse> warehouses;     // for the godown box of the kinds that move stock
  BusinessProfile business;              // its state decides the inter-state flag; the PDF uses it
  std::string barcode_text;              // the barcode row's field
  std::string last_pdf_path;             // the last PDF written from the form in the editor (empty = none)
  std::vector<Attachment> attachments;   // of the stored form
  bool editing = false;                  // the editor is shown instead of the list
  // Whether the user edited the number field since the form was started: an untouched
  // proposal that another save took meanwhile gives way to the next free number, a typed
  // number is refused instead.
  bool number_edited = false;
  // Whether a new form's number is the series' proposal (propose_number), which is no number of
  // its own until it is stored: another save may take it meanwhile, and this form then goes in
  // under the next free one.
  bool number_proposed = false;
  // Whether the user typed a due date of their own; until then it follows the date and the
  // terms (the kinds with payment terms).
  bool due_date_typed = false;

  FormBaseline<Doc> baseline;            // the form as opened, started or last stored

  [[nodiscard]] NumberEntry number_entry() const { return number_edited ? NumberEntry::Typed : NumberEntry::Proposed; }
};

// A stored document read for the editor goes into it: the default line when it has none, its
// party in the party box, the editor shown. The previous form is dropped without saving, and
// so is the PDF exported from it: the share row never offers one document's file to another's
// party.
template <class Doc>
void take_into_editor(DocumentScreen<Doc>& s, Doc doc, Id& picked_party, OptionalId Doc::*party) {
  if (doc.items.empty()) doc.items.emplace_back();
  picked_party = (doc.*party).value_or(0);
  s.form = std::move(doc);
  s.last_pdf_path.clear();
  s.editing = true;
}

// A new form goes into the editor in place of the last one, without the PDF exported from that.
template <class Doc>
void start_form(DocumentScreen<Doc>& s, Doc fresh) {
  s.form = std::move(fresh);
  s.number_proposed = false;
  s.last_pdf_path.clear();
}

// "Duplicate": the store's copy (a new Draft) opened in the editor by `open`, then "Duplicated
// as draft." — said even when the copy cannot be read back, as it is in the list all the same.
// A refused copy leaves the editor as it was, the reason on the error line.
template <class Doc, class Open>
void open_duplicate(DocumentScreen<Doc>& s, Result<Id> copy, Open&& open) {
  if (!copy) {
    s.error = copy.error();
    return;
  }
  open(*copy);
  s.set_flash("Duplicated as draft.");
}

// A new form's number: the kind's proposal (left blank when none can be made, so the save
// numbers it), untouched so far.
template <class Doc>
void propose_number(DocumentScreen<Doc>& s, std::string Doc::*number, Result<DocumentNumber> proposal) {
  s.number_proposed = static_cast<bool>(proposal);
  if (proposal) s.form.*number = std::move(*proposal);
  s.number_edited = false;
}

// The document's name in the close prompt and at a session's end, from the form's own record:
// "purchase bill PUR-0004" for a stored one (or one whose name was typed: a new template's
// title), "new purchase bill" for a new form that only holds the series' proposal.
template <class Doc>
[[nodiscard]] std::string form_document_name(const DocumentScreen<Doc>& s, std::string_view kind,
                                             std::string Doc::*name) {
  const bool proposal = s.form.id == 0 && s.number_proposed && !s.number_edited;
  const std::string& own = s.form.*name;
  return proposal || is_blank(own) ? "new " + std::string(kind) : std::string(kind) + " " + own;
}

// The form as it stands is what is stored or freshly opened: no unsaved edits, from the end of
// this frame and the next one on.
template <class Doc>
void note_form_loaded(DocumentScreen<Doc>& s) {
  s.baseline.form = s.form;
  s.baseline.settling = 1;
}

// Called once after every frame: a form opened or started in this frame (the editor shown, or
// another document in it) becomes the baseline; so does the form of the frame after a load.
template <class Doc>
void watch_form(DocumentScreen<Doc>& s) {
  FormBaseline<Doc>& b = s.baseline;
  if (s.editing != b.editing || s.form.id != b.id) {
    b.editing = s.editing;
    b.id = s.form.id;
    note_form_loaded(s);
  } else if (b.settling > 0) {
    --b.settling;
    b.form = s.form;
  }
}

// True while the editor is shown with a form that differs from what was opened, started or
// stored (same_form): a new form counts once the user changed anything in it. A form left by
// "Back" can no longer be reached and holds nothing to keep.
template <class Doc>
[[nodiscard]] bool has_unsaved_edits(const DocumentScreen<Doc>& s) {
  return s.editing && !same_form(s.form, s.baseline.form, s.warehouses);
}

// The stored form's paid amount read again, for the kinds that payments are set against
// (`doc_kind` "invoice" or "purchase"): the payment pill and line follow what was recorded
// elsewhere. It is no edit, so the baseline takes it too. A failed read keeps the old amount
// and shows why.
template <class Doc>
void reread_paid(DocumentScreen<Doc>& s, Db& db, std::string_view doc_kind) {
  if (s.form.id == 0) return;
  auto paid = allocated_amount(db, doc_kind, s.form.id);
  if (!paid) {
    s.error = paid.error();
    return;
  }
  s.form.paid = *paid;
  s.baseline.form.paid = *paid;
}

// "Back": the editor is left without saving (the form keeps what was typed until another form
// is started or opened), its exported PDF goes with it, its status lines too where the kind
// empties them, and the list is read again (whose read keeps its own rule for the error line).
template <class Doc, class Reload>
void leave_editor(DocumentScreen<Doc>& s, bool empty_status, Reload&& reload_list) {
  s.editing = false;
  s.last_pdf_path.clear();
  if (empty_status) s.clear_status();
  reload_list();
}

// The store step of every save, after the kind's own checks: the store's refusal on the error
// line (the form as it was, the success line untouched), or the kind's success text, the error
// line emptied and the list read again. True when stored.
template <class Doc, class Store, class Said, class Reload>
bool store_document(DocumentScreen<Doc>& s, Store&& store, Said&& said, Reload&& reload_list) {
  if (auto stored = store(); !stored) {
    s.error = stored.error();
    return false;
  }
  s.set_flash(said());
  s.error.clear();
  note_form_loaded(s);
  reload_list();
  return true;
}

// The store step of a numbered kind: as store_document, but when the untouched proposal was
// taken meanwhile the success line names the number the document went in under.
template <class Doc, class Store, class Said, class Reload>
bool store_numbered_document(DocumentScreen<Doc>& s, std::string Doc::*number, Store&& store, Said&& said,
                             Reload&& reload_list) {
  FormSave saved;
  return store_document(
      s,
      [&]() -> Result<void> {
        auto stored = store(s.number_entry());
        if (!stored) return Error(stored.error());
        saved = std::move(*stored);
        return {};
      },
      [&] {
        std::string note = renumbered_note(saved, s.form.*number);
        return note.empty() ? std::string(said()) : note;
      },
      std::forward<Reload>(reload_list));
}

// The save's first check: a form names its party.
template <class Doc>
[[nodiscard]] bool names_party(DocumentScreen<Doc>& s, const std::string& party_name, const char* refusal) {
  if (!is_blank(party_name)) return true;
  s.error = refusal;
  return false;
}

// The copy a PDF is written from: the kind's `blank_number` (null: none) stands where the
// number is still blank, on the copy only, so it never becomes the number a later save would
// store.
template <class Doc>
[[nodiscard]] Doc printable_copy(const Doc& form, std::string Doc::*number, const char* blank_number) {
  Doc printed = form;
  if (number && blank_number && is_blank(printed.*number)) printed.*number = blank_number;
  return printed;
}

}  // namespace qv
