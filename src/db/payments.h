#pragma once
// Receipts and payments with their allocations to invoices and purchase bills. A document's
// paid amount is the sum of the allocations naming it by kind text and id, read when needed.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/sqlite.h"
#include "models/payment.h"

namespace qv {

// Maps a row of id, kind, entry_date, party_id, party_name, amount, mode, reference, notes;
// the allocations stay empty. A date that does not parse reads as today.
[[nodiscard]] Result<Payment> read_payment_row(const Stmt& st);
// Maps a row of id, payment_id, doc_kind, doc_id, doc_no, amount.
[[nodiscard]] Result<PaymentAllocation> read_allocation_row(const Stmt& st);

// One payment with its allocations; "Query returned no rows" when the id has none.
[[nodiscard]] Result<Payment> get_payment(Db& db, int64_t id);
// Payments whose party name, reference, mode or kind text contains the search (LIKE,
// unescaped; empty lists all), latest date first, then the higher id; each with its
// allocations.
[[nodiscard]] Result<std::vector<Payment>> list_payments(Db& db, std::string_view search);
// The payment's allocations in row-id order.
[[nodiscard]] Result<std::vector<PaymentAllocation>> payment_allocations_of(Db& db, int64_t payment_id);
// Checks the party, the amount and that the allocations above 0 do not exceed the amount by
// more than 0.05, then writes the payment and replaces its allocations with those above 0, in
// one transaction. Returns the payment's id; an id with no row is refused ("Payment no longer
// exists."). Inside the transaction, before anything is written:
// - a new payment, or one whose party id or kind changed, with a party id must name an existing
//   customer (receipt) or supplier (payment): "The customer Acme Traders no longer exists.
//   Choose another customer.";
// - per document (the rows summed first): it exists ("INV-0001 no longer exists; take its row
//   away."), is of the payment's side ("A receipt is set against invoices only." / "A payment
//   to a supplier is set against purchase bills only."), is Finalized ("INV-0001 is not
//   finalized; money is set only against finalized documents."), belongs to the payment's
//   party when both hold an id ("INV-0007 belongs to Bharat Stores, not Acme Traders.") and can
//   take the sum: its total less what other payments set against it, within half a paisa
//   ("INV-0001 can take ₹118.00 more; ₹1180.00 cannot be set against it.").
// An allocation the stored payment already holds to the same document, not raised, passes them
// all while the payment's kind and party id are unchanged, so an older book never gets stuck.
[[nodiscard]] Result<int64_t> save_payment(Db& db, const Payment& p);
// Removes the payment with its allocations; an id with no row changes nothing.
[[nodiscard]] Result<void> delete_payment(Db& db, int64_t id);

// The unrounded sum allocated to one document ("invoice" or "purchase", compared exactly).
[[nodiscard]] Result<double> allocated_amount(Db& db, std::string_view doc_kind, int64_t doc_id);
// The allocated sums of every document of a kind, in one query; a document without
// allocations has no entry.
[[nodiscard]] Result<std::unordered_map<int64_t, double>> allocated_amounts_by_doc(Db& db, std::string_view doc_kind);

// "Remove its payment allocations first." while any allocation names the document: a deleted
// invoice or bill must not leave receipts counted against nothing. Run it in the delete's Txn.
[[nodiscard]] Result<void> refuse_if_allocated(Db& db, std::string_view doc_kind, int64_t doc_id);

// Refused while more than half a paisa is set against the document and the allocations naming
// it add up to more than `total` plus half a paisa: "{paid_by} of ₹20160.00 are set against
// this {noun}; lower them in Receipts & payments first." A document must never stand paid
// above its total; one with nothing set against it saves whatever its total. Run it in the
// save's Txn.
[[nodiscard]] Result<void> refuse_if_paid_above(Db& db, std::string_view doc_kind, int64_t doc_id, double total,
                                                std::string_view paid_by, std::string_view noun);

// Refused while an allocation to the document belongs to a payment whose party id is set and
// differs from `party` (absent counts as different): "Receipts of ₹1180.00 from Acme Traders
// are set against this invoice; remove them in Receipts & payments first." Run it in the
// save's Txn when the document's party changes.
[[nodiscard]] Result<void> refuse_if_paid_by_other_party(Db& db, std::string_view doc_kind, int64_t doc_id,
                                                         const OptionalId& party, std::string_view paid_by,
                                                         std::string_view party_word, std::string_view noun);

}  // namespace qv
