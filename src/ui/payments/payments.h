#pragma once
// The Receipts & payments screen: money received from customers and paid to suppliers, each
// entry optionally set against the party's open invoices or purchase bills. A searchable list
// with edit and delete, and a form whose allocation panel lists the party's open documents.
// Storage rules are the payment store's; the screen checks nothing itself.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "db/document_lists.h"
#include "db/open_documents.h"
#include "db/sqlite.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/payment.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

inline constexpr std::array<const char*, 5> kPaymentModes{"Cash", "Bank", "UPI", "Cheque", "Other"};
// The payment's amount and each allocation move by ten rupees per point dragged, as expenses do.
inline constexpr float kPaymentDragSpeed = 10.0f;

struct PaymentsScreen : StatusLines {
  // A new receipt in the form, the list view; then the list and the party lists read.
  explicit PaymentsScreen(Db& db);
  PaymentsScreen() = default;

  Payment form = Payment::make();           // id 0 = not saved yet
  std::string search;                       // as typed
  // list_payments for `search`, latest first, read a page at a time: its count is read when
  // it is made, its pages as they come into view.
  PaymentList list = payment_list({});
  std::vector<OpenDocument> open_documents; // the form's allocation rows
  std::vector<Party> customers;             // for a receipt's party box
  std::vector<Party> suppliers;             // for a payment's party box
  bool editing = false;                     // the form is shown instead of the list

  // The entry and the amounts typed in its rows, as one value.
  struct Typed {
    Payment form;
    std::vector<std::pair<Id, double>> rows;  // each row's document and amount to allocate
    friend bool operator==(const Typed&, const Typed&) = default;
  };
  [[nodiscard]] Typed typed() const;
  // What the form held when it was opened (or its rows were read again while it was untouched):
  // what differs from it is typed work nobody saved.
  Typed as_opened;
};

// Re-reads the list for the search as typed (a failure keeps the rows and shows the message;
// success clears the error line), then the customers and the suppliers (a failure empties
// that list silently).
void reload_payments(PaymentsScreen& s, Db& db);
void show_payments(PaymentsScreen& s, Ui& ui, Db& db);
// "+ New entry" for the page header; sets the request flag when clicked.
void payments_header_actions(Ui& ui, bool& new_requested);
// The drop-down body of the form's mode box.
void payment_mode_picker(Ui& ui, std::string& mode);

// Fills the allocation rows with the open documents of the form's party (none without a party
// id), then the documents its stored allocations name that are no longer open (a reopened
// Draft, one paid by others), each prefilled from the form's allocation to it, at most its
// outstanding amount.
void reload_open_documents(PaymentsScreen& s, Db& db);
// The open form's rows after the book changed elsewhere: read again as opening the form would
// (the party's open documents and the entry's own allocations), each row whose document is
// still there keeping the amount typed in it, lowered to what the document can still take.
// The error line names each row that went ("INV-0001 is no longer open; its row was taken
// away.") or was lowered ("INV-0001 can take ₹118.00 more; its row was lowered."). Nothing
// happens while the list is shown or the form has no party id.
void rebuild_open_documents(PaymentsScreen& s, Db& db);
// The allocation panel of a form with a party: the rows with their drag and "Full", the
// allocated total and "Auto-fill amount from allocations".
void payment_allocation_panel(PaymentsScreen& s, Ui& ui, Db& db);
// "Save" and "Cancel". Save turns the rows into allocations and stores the entry; a refused or
// failed save keeps the form, its stored allocations and every typed row amount as they were.
void payment_form_buttons(Ui& ui, PaymentsScreen& s, Db& db);
// Saves the form with the allocations of its rows, and the stored ones no row shows; true on
// success (back to the list).
bool save_payment_form(PaymentsScreen& s, Db& db);
// Whether the form is open with a field or a row's amount that differs from what it was
// opened with.
[[nodiscard]] bool has_unsaved_payment(const PaymentsScreen& s);
// The close prompt's name for it: "new receipt", "payment to Deccan Steel".
[[nodiscard]] std::string unsaved_payment_name(const PaymentsScreen& s);

// The form as a new receipt for the invoice's amount due, allocated to it; a refusal leaves a
// blank receipt with the message. The form view opens in every outcome.
void receive_for_invoice(PaymentsScreen& s, Db& db, Id invoice_id);
// The same as a new payment for a purchase bill.
void pay_for_bill(PaymentsScreen& s, Db& db, Id bill_id);

}  // namespace qv
