/*
 * Turns each document kind into a PdfJob (an invoice-shaped record, its labels and a sanitised
 * file name), checks that a party is set, renders it and writes the bytes into the PDF folder. A
 * job moves from prepare_* through checked to render_job or render_invoice_job, then
 * write_pdf_file and path_text, and the save variants then open the path. Only tax invoices go
 * through the business's template; every other kind uses the standard shared layout. Printing
 * writes the invoice first, tries lp and then lpr under one shared deadline, and only then falls
 * back to an opener.
 */
#include "pdf_invoice/document_builders.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "models/conversions.h"
#include "models/invoice_template.h"
#include "models/money.h"
#include "models/party.h"
#include "pdf_invoice/classic_invoice.h"
#include "pdf_invoice/pdf_files.h"
#include "platform/dates.h"
#include "platform/opener.h"
#include "platform/process.h"
#include "platform/text.h"

namespace qv {
namespace {

// Joins the validity text and status in the quotation subtitle, and the status and notes of a
// challan.
constexpr const char* kDot = " \xC2\xB7 ";  // " · "

// A quotation, challan, order, bill or note has no payment terms: without this the fresh
// record's "Net 30" and a due date 30 days from today would be printed on it.
void drop_payment_terms(Invoice& doc) {
  // The closing totals draw "Terms" and "Due date" only when terms are not blank or the due date
  // differs from the invoice date, so clearing both hides both rows.
  doc.payment_terms.clear();
  doc.due_date = doc.invoice_date;
}

// The supplier of an order or a bill stands where the renderer expects the customer.
template <class PurchaseDocument>
void take_supplier(Invoice& doc, const PurchaseDocument& src) {
  // Works for any source with supplier_* fields; here that is PurchaseOrder and PurchaseBill.
  doc.customer_id = src.supplier_id;
  doc.customer_name = src.supplier_name;
  doc.customer_gstin = src.supplier_gstin;
  doc.customer_address = src.supplier_address;
  doc.customer_state_code = src.supplier_state_code;
  doc.customer_state_name = src.supplier_state_name;
}

// Only the customer name is checked: a job whose name is blank fails with the kind's own message,
// and any other field may still be empty.
Result<PdfJob> checked(PdfJob job, const char* party_message) {
  if (is_blank(job.document.customer_name)) return fail(party_message);
  return job;
}

// Used for both the quotation's notes and its subtitle, so the two texts always match.
std::string valid_until_text(const Quotation& q) { return "Valid until " + ymd(q.valid_until); }

// The false selects the standard (non-compact) style of the shared layout; render_invoice_job
// passes true for Compact.
Result<std::string> render_job(const BusinessProfile& business, const PdfJob& job) {
  return render_document(business, job.document, job.labels, false);
}

// Tax invoices follow the business's template; the template never affects other kinds.
Result<std::string> render_invoice_job(const BusinessProfile& business, const PdfJob& job) {
  // Modern breaks out to the final return, which also catches any value not named here.
  switch (choose_invoice_template(business)) {
    // The classic layout builds its own title and texts, so job.labels is not used on this path.
    case InvoiceTemplate::Classic: return render_classic_invoice(business, job.document);
    case InvoiceTemplate::Compact: return render_document(business, job.document, job.labels, true);
    case InvoiceTemplate::Modern: break;
  }
  return render_document(business, job.document, job.labels, false);
}

// Takes the path by value because make_preferred changes it, turning separators into the
// platform's own before the string is taken.
std::string path_text(std::filesystem::path p) { return p.make_preferred().string(); }

// Takes a Result so an error from prepare_* is returned unchanged and nothing is rendered. It
// always renders the standard layout, which is why tax invoices use write_invoice_pdf instead.
Result<std::string> write_job(const BusinessProfile& business, const Result<PdfJob>& job) {
  if (!job) return fail(job.error());
  QV_TRY(bytes, render_job(business, *job));
  QV_TRY(path, write_pdf_file(std::move(bytes), job->file_name));
  return path_text(path);
}

Result<std::string> save_job(const BusinessProfile& business, const Result<PdfJob>& job) {
  // When only the opening fails, the error is returned but the written file stays in place.
  QV_TRY(path, write_job(business, job));
  QV_CHECK(open_pdf_file(path));
  return path;
}

enum class PrintRun { Printed, NotPrinted, EndRequested };

// Runs a print command on the file and waits for it until `until`: printed when it started and
// exited 0 in time. Its output is passed on to the console, as if it had written there itself.
PrintRun printed_with(const std::string& command, const std::string& path,
                      std::chrono::steady_clock::time_point until) {
  // Once the shared deadline has passed, no process is started, so lpr is skipped when lp used up
  // all the time.
  if (std::chrono::steady_clock::now() >= until) return PrintRun::NotPrinted;
  auto run = run_process(command, {path}, until);
  // A run that yields no result counts as not printed, and the next command is tried.
  if (!run) return PrintRun::NotPrinted;
  // The end request is checked before any output is echoed, so a print ended this way writes
  // nothing to the console.
  if (run->end == ProcessEnd::EndRequested) return PrintRun::EndRequested;
  if (!run->out.empty()) std::fwrite(run->out.data(), 1, run->out.size(), stdout);
  if (!run->err.empty()) std::fwrite(run->err.data(), 1, run->err.size(), stderr);
  std::fflush(stdout);
  // Any non-zero exit status counts as not printed, even though the command's output was already
  // passed on.
  return run->exit_status == 0 ? PrintRun::Printed : PrintRun::NotPrinted;
}

}  // namespace

std::string document_file_name(std::string_view prefix, std::string_view number, Date date) {
  std::string name(prefix);
  // The prefix and number go in unchanged; sanitize_file_name is applied to the whole name at the
  // end.
  name.append(number).append("_").append(ymd(date)).append(".pdf");
  return sanitize_file_name(name);
}

Result<PdfJob> prepare_invoice_pdf(const BusinessProfile&, const Invoice& invoice) {
  PdfJob job;
  job.document = invoice;
  job.labels = {"TAX INVOICE", supply_line(invoice.inter_state), "BILL TO", "This is a computer-generated invoice.", ""};
  job.file_name = document_file_name("", invoice.invoice_no, invoice.invoice_date);
  // The party is checked before the lines, so an invoice lacking both reports kSelectParty.
  QV_TRY(ready, checked(std::move(job), kSelectParty));
  if (!has_described_line(invoice.items)) return fail(kAddLineItems);
  return ready;
}

// Fields not copied below, such as discount and transport, keep the values of a
// default-constructed Invoice.
Result<PdfJob> prepare_note_pdf(const BusinessProfile&, const CreditDebitNote& note) {
  PdfJob job;
  Invoice& doc = job.document;
  doc.id = note.id;
  doc.invoice_no = note.note_no;
  doc.invoice_date = note.note_date;
  doc.customer_id = note.party_id;
  doc.customer_name = note.party_name;
  doc.customer_gstin = note.party_gstin;
  doc.customer_address = note.party_address;
  doc.customer_state_code = note.party_state_code;
  doc.customer_state_name = note.party_state_name;
  doc.place_of_supply = note.place_of_supply;
  doc.inter_state = note.inter_state;
  doc.status = note.status;
  doc.notes = note.notes;
  doc.taxable_total = note.taxable_total;
  doc.cgst_total = note.cgst_total;
  doc.sgst_total = note.sgst_total;
  doc.igst_total = note.igst_total;
  doc.grand_total = note.grand_total;
  doc.items = note.items;
  drop_payment_terms(doc);
  // A sales note puts its party under "CUSTOMER"; any other note kind uses "SUPPLIER".
  const bool sales = is_sales_note(note.kind);
  job.labels = {std::string(note_kind_title(note.kind)), supply_line(note.inter_state), sales ? "CUSTOMER" : "SUPPLIER",
                "Computer-generated credit/debit note.",
                note.ref_doc_no.empty() ? std::string() : "Against: " + note.ref_doc_no};
  job.file_name = document_file_name("NOTE_", note.note_no, note.note_date);
  return checked(std::move(job), kSelectParty);
}

Result<PdfJob> prepare_quotation_pdf(const BusinessProfile& business, const Quotation& quotation) {
  PdfJob job;
  Invoice& doc = job.document;
  // The conversion uses the business's state code; its number and date are then replaced with the
  // quotation's own.
  doc = invoice_from_quotation(quotation, business.state_code);
  doc.invoice_no = quotation.quote_no;
  doc.invoice_date = quotation.quote_date;
  // The validity text always comes first, so a quotation with no notes prints "Valid until
  // 2026-03-05. " with nothing after it.
  doc.notes = valid_until_text(quotation) + ". " + quotation.notes;
  drop_payment_terms(doc);
  job.labels = {"QUOTATION", valid_until_text(quotation) + kDot + std::string(to_text(quotation.status)), "CUSTOMER",
                "This is a quotation / estimate \xE2\x80\x94 not a tax invoice.", ""};
  job.file_name = document_file_name("QT_", quotation.quote_no, quotation.quote_date);
  return checked(std::move(job), kSelectCustomer);
}

Result<PdfJob> prepare_challan_pdf(const BusinessProfile& business, const DeliveryChallan& challan) {
  PdfJob job;
  Invoice& doc = job.document;
  doc = invoice_from_challan(challan, business.state_code);
  doc.invoice_no = challan.challan_no;
  doc.invoice_date = challan.challan_date;
  doc.vehicle_no = challan.vehicle_no;
  doc.transporter_name = challan.transporter_name;
  const std::string status(to_text(challan.status));
  // With no notes, this is "Status: " and the status; with notes, it is the status, a dot and the
  // notes.
  doc.notes = challan.notes.empty() ? "Status: " + status : status + kDot + challan.notes;
  drop_payment_terms(doc);
  job.labels = {"DELIVERY CHALLAN", "Status: " + status, "CUSTOMER / CONSIGNEE",
                "Delivery challan \xE2\x80\x94 not a tax invoice. Convert to invoice when billing.", ""};
  job.file_name = document_file_name("DC_", challan.challan_no, challan.challan_date);
  return checked(std::move(job), kSelectCustomer);
}

Result<PdfJob> prepare_purchase_order_pdf(const BusinessProfile&, const PurchaseOrder& order) {
  PdfJob job;
  Invoice& doc = job.document;
  doc.id = order.id;
  doc.invoice_no = order.po_no;
  doc.invoice_date = order.po_date;
  take_supplier(doc, order);
  // The place of supply comes from the supplier's state code and name.
  doc.place_of_supply = place_of_supply_text(order.supplier_state_code, order.supplier_state_name);
  // Forcing intra-state makes recalculate(false) split every line into CGST and SGST.
  doc.inter_state = false;
  doc.notes = order.notes;
  // Orders store no totals: every line (blank ones too) is split into CGST and SGST, and the
  // totals come from the unrounded sums in line order.
  doc.items = order.items;
  double taxable = 0, cgst = 0, sgst = 0, igst = 0;
  for (LineItem& line : doc.items) {
    line.recalculate(false);
    taxable += line.taxable_amount;
    cgst += line.cgst;
    sgst += line.sgst;
    igst += line.igst;
  }
  doc.taxable_total = round2(taxable);
  doc.cgst_total = round2(cgst);
  doc.sgst_total = round2(sgst);
  doc.igst_total = 0;
  // The grand total rounds the sum of the unrounded parts, so it can differ by 0.01 from adding
  // the three rounded totals.
  doc.grand_total = round2(taxable + cgst + sgst + igst);
  drop_payment_terms(doc);
  job.labels = {"PURCHASE ORDER", "Status: " + std::string(to_text(order.status)), "SUPPLIER",
                "Computer-generated purchase order (not a tax invoice).", ""};
  job.file_name = document_file_name("PO_", order.po_no, order.po_date);
  return checked(std::move(job), kSelectSupplier);
}

Result<PdfJob> prepare_purchase_bill_pdf(const BusinessProfile&, const PurchaseBill& bill) {
  PdfJob job;
  Invoice& doc = job.document;
  doc.id = bill.id;
  doc.invoice_no = bill.bill_no;
  doc.invoice_date = bill.bill_date;
  take_supplier(doc, bill);
  doc.place_of_supply = bill.place_of_supply;
  doc.inter_state = bill.inter_state;
  doc.status = bill.status;
  doc.notes = bill.notes;
  doc.taxable_total = bill.taxable_total;
  doc.cgst_total = bill.cgst_total;
  doc.sgst_total = bill.sgst_total;
  doc.igst_total = bill.igst_total;
  doc.grand_total = bill.grand_total;
  doc.items = bill.items;
  // Of all the kinds, only the bill carries a paid amount into the record.
  doc.paid = bill.paid;
  drop_payment_terms(doc);
  job.labels = {"PURCHASE BILL", supply_line(bill.inter_state), "SUPPLIER", "Computer-generated purchase bill.", ""};
  job.file_name = document_file_name("PUR_", bill.bill_no, bill.bill_date);
  return checked(std::move(job), kSelectSupplier);
}

Result<std::string> render_invoice_pdf(const BusinessProfile& business, const Invoice& invoice) {
  QV_TRY(job, prepare_invoice_pdf(business, invoice));
  // Renders only; nothing is written or opened.
  return render_invoice_job(business, job);
}

Result<std::string> write_invoice_pdf(const BusinessProfile& business, const Invoice& invoice) {
  QV_TRY(job, prepare_invoice_pdf(business, invoice));
  // Rendering goes through render_invoice_job rather than write_job so that the template applies.
  QV_TRY(bytes, render_invoice_job(business, job));
  QV_TRY(path, write_pdf_file(std::move(bytes), job.file_name));
  return path_text(path);
}

Result<std::string> save_invoice_pdf(const BusinessProfile& business, const Invoice& invoice) {
  QV_TRY(path, write_invoice_pdf(business, invoice));
  // When opening fails, the error is returned while the written PDF remains.
  QV_CHECK(open_pdf_file(path));
  return path;
}

Result<std::string> write_note_pdf(const BusinessProfile& business, const CreditDebitNote& note) {
  return write_job(business, prepare_note_pdf(business, note));
}

Result<std::string> save_note_pdf(const BusinessProfile& business, const CreditDebitNote& note) {
  return save_job(business, prepare_note_pdf(business, note));
}

Result<std::string> write_quotation_pdf(const BusinessProfile& business, const Quotation& quotation) {
  return write_job(business, prepare_quotation_pdf(business, quotation));
}

Result<std::string> write_challan_pdf(const BusinessProfile& business, const DeliveryChallan& challan) {
  return write_job(business, prepare_challan_pdf(business, challan));
}

Result<std::string> save_quotation_pdf(const BusinessProfile& business, const Quotation& quotation) {
  return save_job(business, prepare_quotation_pdf(business, quotation));
}

Result<std::string> save_challan_pdf(const BusinessProfile& business, const DeliveryChallan& challan) {
  return save_job(business, prepare_challan_pdf(business, challan));
}

Result<std::string> write_purchase_order_pdf(const BusinessProfile& business, const PurchaseOrder& order) {
  return write_job(business, prepare_purchase_order_pdf(business, order));
}

Result<std::string> save_purchase_order_pdf(const BusinessProfile& business, const PurchaseOrder& order) {
  return save_job(business, prepare_purchase_order_pdf(business, order));
}

Result<std::string> save_purchase_bill_pdf(const BusinessProfile& business, const PurchaseBill& bill) {
  return save_job(business, prepare_purchase_bill_pdf(business, bill));
}

Result<std::string> write_purchase_bill_pdf(const BusinessProfile& business, const PurchaseBill& bill) {
  // Follows the same steps as write_job, with the standard layout.
  QV_TRY(job, prepare_purchase_bill_pdf(business, bill));
  QV_TRY(bytes, render_job(business, job));
  QV_TRY(path, write_pdf_file(std::move(bytes), job.file_name));
  return path_text(path);
}

std::string print_open_failed(const std::string& opener_error, const std::string& path) {
  // Combines the fixed print-failure reason with the opener's own error and the file's location.
  return "Print failed (" + std::string(kNoPrintCommand) + "); open failed (" + opener_error + "). PDF at " + path;
}

Result<std::string> print_invoice_pdf(const BusinessProfile& business, const Invoice& invoice, const PdfOpener& open) {
  // Uses kPrintDeadline, which is the only difference from print_invoice_pdf_within.
  return print_invoice_pdf_within(business, invoice, open, kPrintDeadline);
}

Result<std::string> print_invoice_pdf_within(const BusinessProfile& business, const Invoice& invoice,
                                             const PdfOpener& open, std::chrono::milliseconds deadline) {
  // When writing fails, its error is returned and no print command is tried.
  QV_TRY(path, write_invoice_pdf(business, invoice));
  // The deadline counts from the written file: lp and lpr share it, as they share the spooler.
  const auto until = std::chrono::steady_clock::now() + deadline;
  // lpr runs only after lp did not print; a print by either returns at once.
  for (const char* command : {"lp", "lpr"}) {
    switch (printed_with(command, path, until)) {
      case PrintRun::Printed: return "Sent to printer via " + std::string(command) + ".\nPDF: " + path;
      case PrintRun::NotPrinted: break;
      // The program is ending: no other spooler is asked and no viewer opens behind it.
      case PrintRun::EndRequested: return fail(print_ended(path));
    }
  }
  // An empty opener falls back to open_with_default_app.
  if (auto opened = open ? open(path) : open_with_default_app(path); !opened) {
    return fail(print_open_failed(opened.error(), path));
  }
  // This is a success result even though nothing was printed; the message tells the user to print
  // from the viewer.
  return "Opened PDF (direct print failed: " + std::string(kNoPrintCommand) + ").\nUse Ctrl+P.\n" + path;
}

// The file has been written but was neither printed nor opened, so the message gives its path.
std::string print_ended(const std::string& path) { return "Not printed: the program is ending. PDF at " + path; }

}  // namespace qv
