#pragma once
// One builder per document kind: it checks the document, turns it into the invoice-shaped
// record the renderers take, gives it the kind's titles, party caption, footer and file
// name, renders it (tax invoices in the business's chosen layout, every other kind in the
// standard shared layout) and writes it into the PDF folder. The saving builders open the
// written file; print_invoice_pdf hands it to lp or lpr instead. The caller's record is
// never changed; every result is a path, a status-line message or the error text to show.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "models/business.h"
#include "models/documents.h"
#include "pdf_invoice/document_renderer.h"
#include "platform/clock.h"
#include "platform/result.h"

namespace qv {

inline constexpr const char* kSelectParty = "Select a party before printing.";
inline constexpr const char* kSelectCustomer = "Select a customer before printing.";
inline constexpr const char* kSelectSupplier = "Select a supplier before printing.";
inline constexpr const char* kAddLineItems = "Add line items before printing.";
inline constexpr const char* kNoPrintCommand = "No system print command succeeded (lp/lpr)";

// A document ready to render: the invoice-shaped record, the kind's texts and its file name
// (already passed through sanitize_file_name).
struct PdfJob {
  Invoice document;
  DocumentLabels labels;
  std::string file_name;
};

// Kind prefix, number, "_", the date as YYYY-MM-DD and ".pdf", through sanitize_file_name:
// ("PO_", "PO/0007", 2026-03-05) gives "PO_PO_0007_2026-03-05.pdf".
[[nodiscard]] std::string document_file_name(std::string_view prefix, std::string_view number, Date date);

// The conversion, check and texts of each kind, without rendering or writing. Every kind but
// the tax invoice gets no payment terms and a due date equal to its own date, so neither
// "Terms" nor "Due date" is printed on it. Errors: the kind's party message, and for tax
// invoices kAddLineItems when no line has a description.
[[nodiscard]] Result<PdfJob> prepare_invoice_pdf(const BusinessProfile& business, const Invoice& invoice);
[[nodiscard]] Result<PdfJob> prepare_note_pdf(const BusinessProfile& business, const CreditDebitNote& note);
[[nodiscard]] Result<PdfJob> prepare_quotation_pdf(const BusinessProfile& business, const Quotation& quotation);
[[nodiscard]] Result<PdfJob> prepare_challan_pdf(const BusinessProfile& business, const DeliveryChallan& challan);
[[nodiscard]] Result<PdfJob> prepare_purchase_order_pdf(const BusinessProfile& business, const PurchaseOrder& order);
[[nodiscard]] Result<PdfJob> prepare_purchase_bill_pdf(const BusinessProfile& business, const PurchaseBill& bill);

// The PDF bytes of a tax invoice in the layout of the business's template: classic, or the
// shared layout in its standard (modern) or compact style.
[[nodiscard]] Result<std::string> render_invoice_pdf(const BusinessProfile& business, const Invoice& invoice);

// Write the document's PDF and return its full path; open nothing (the screens open it through
// their own opener).
[[nodiscard]] Result<std::string> write_invoice_pdf(const BusinessProfile& business, const Invoice& invoice);
[[nodiscard]] Result<std::string> write_note_pdf(const BusinessProfile& business, const CreditDebitNote& note);

// Write the quotation's or the challan's PDF and return its full path; they open nothing, so a
// screen can open the file through its own opener and say what that answered.
[[nodiscard]] Result<std::string> write_quotation_pdf(const BusinessProfile& business, const Quotation& quotation);
[[nodiscard]] Result<std::string> write_challan_pdf(const BusinessProfile& business, const DeliveryChallan& challan);

// Writes a purchase order's PDF and returns its full path; opens nothing (the screen opens it
// through its own opener).
[[nodiscard]] Result<std::string> write_purchase_order_pdf(const BusinessProfile& business, const PurchaseOrder& order);

// The saving builders: write the PDF, open it with the default viewer and return its full
// path. When only the opening fails the file is written and the error is
// "PDF saved but could not open: {}".
[[nodiscard]] Result<std::string> save_invoice_pdf(const BusinessProfile& business, const Invoice& invoice);
[[nodiscard]] Result<std::string> save_note_pdf(const BusinessProfile& business, const CreditDebitNote& note);
[[nodiscard]] Result<std::string> save_quotation_pdf(const BusinessProfile& business, const Quotation& quotation);
[[nodiscard]] Result<std::string> save_challan_pdf(const BusinessProfile& business, const DeliveryChallan& challan);
[[nodiscard]] Result<std::string> save_purchase_order_pdf(const BusinessProfile& business, const PurchaseOrder& order);
[[nodiscard]] Result<std::string> save_purchase_bill_pdf(const BusinessProfile& business, const PurchaseBill& bill);
// Writes the purchase bill's PDF and returns its full path; opens nothing (the screen opens it
// through its own opener).
[[nodiscard]] Result<std::string> write_purchase_bill_pdf(const BusinessProfile& business, const PurchaseBill& bill);

// How printing opens the file when no print command printed it; the error is the opener's.
using PdfOpener = std::function<Result<void>(const std::string& path)>;

// Writes the tax invoice's PDF and runs `lp`, then `lpr`, each with the file's full path as
// its one argument, waiting for each to exit; status 0 counts as printed:
// "Sent to printer via lp.\nPDF: {path}" (or lpr). When neither prints, the file is opened
// through `open` (left empty: the default viewer, given the opener's grace to fail):
// "Opened PDF (direct print failed: {reason}).\nUse Ctrl+P.\n{path}"; when that fails, the
// error print_open_failed. The commands' own output passes through to the program's standard
// output and error. Blocks until the print commands have exited, kPrintDeadline at most for
// both: one still running then is killed, with what it started, and counts as not printed (a
// spooler that does not answer would leave the frame waiting on it for good). A helper a
// command leaves running when it exits does not hold printing up. The program's end request
// (an end signal) ends a print command at once: nothing more is tried, no viewer is opened, and
// the error is print_ended.
[[nodiscard]] Result<std::string> print_invoice_pdf(const BusinessProfile& business, const Invoice& invoice,
                                                    const PdfOpener& open = {});
// A spooler that answers takes a moment to accept a file.
inline constexpr std::chrono::milliseconds kPrintDeadline{5000};
// The same with a deadline of the caller's.
[[nodiscard]] Result<std::string> print_invoice_pdf_within(const BusinessProfile& business, const Invoice& invoice,
                                                           const PdfOpener& open, std::chrono::milliseconds deadline);
// "Not printed: the program is ending. PDF at {path}".
[[nodiscard]] std::string print_ended(const std::string& path);
// "Print failed ({reason}); open failed ({opener_error}). PDF at {path}".
[[nodiscard]] std::string print_open_failed(const std::string& opener_error, const std::string& path);

}  // namespace qv
