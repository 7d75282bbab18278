#pragma once
// The one implementation of the Customers and Suppliers screens: a searchable list, a form for
// one party and, for a stored party, its per-product prices (a customer's special selling
// price, a supplier's purchase cost). The two screens differ only in the texts, widget ids and
// store operations of their PartyScreenKind; everything else is the code below.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/product.h"
#include "platform/result.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

// What makes a party screen the customers' or the suppliers'.
struct PartyScreenKind {
  // The store operations of the kind's tables.
  Result<std::vector<Party>> (*list)(Db&, std::string_view search);
  Result<Party> (*get)(Db&, int64_t id);
  Result<int64_t> (*save)(Db&, const Party&);
  Result<void> (*remove)(Db&, int64_t id);
  Result<std::vector<PartyPrice>> (*list_prices)(Db&, int64_t party_id);
  Result<void> (*set_price)(Db&, int64_t party_id, int64_t product_id, double price);
  Result<void> (*remove_price)(Db&, int64_t party_id, int64_t product_id);

  // Texts.
  const char* title;           // "Customers"
  const char* add_button;      // "+ Add Customer"
  const char* total_count;     // "Total customers: " (the number follows)
  const char* empty_list;      // "No customers found."
  const char* edit_tip;        // "Edit customer"
  const char* delete_tip;      // "Delete customer"
  const char* deleted;         // "Customer deleted."
  const char* new_heading;     // "New Customer"
  const char* edit_heading;    // "Edit Customer"
  const char* name_hint;       // "Customer / business name"
  const char* blank_name;      // "Customer name is required."
  const char* saved;           // "Customer saved."
  const char* prices_heading;  // "Special prices"
  const char* prices_note;
  const char* set_button;      // "Set price"
  const char* price_saved;     // "Special price saved."
  const char* amount_header;   // "Price"
  const char* remove_tip;      // "Remove special price"
  const char* no_prices;       // "No special prices — catalog rates apply."

  // Widget ids.
  const char* field_prefix;    // "cust_": the form's fields are "cust_name", "cust_gstin", ...
  const char* search_area;     // "customer_search"
  const char* list_area;       // "customer_list"
  const char* list_grid;       // "customers_grid"
  const char* form_area;       // "customer_form_fields"
  const char* form_grid;       // "customer_form"
  const char* state_combo;     // "cust_state"
  const char* price_area;      // "customer_special_price"
  const char* price_combo;     // "cust_price_prod"
  const char* prices_area;     // "customer_special_prices"
  const char* prices_grid;     // "cust_prices"

  // The close prompt's word for one party: "customer".
  const char* noun;
};

extern const PartyScreenKind kCustomerScreenKind;
extern const PartyScreenKind kSupplierScreenKind;

// The state of one party screen; the application keeps one per kind for its whole life, so a
// half-edited form survives a visit to another screen.
struct PartyScreen : StatusLines {
  // The list view over a new party, nothing read yet.
  explicit PartyScreen(const PartyScreenKind& k) : kind(&k) {}
  // The same, then the list read; a failed read leaves its text on the error line. The
  // products are read only when a stored party is opened.
  PartyScreen(const PartyScreenKind& kind, Db& db);

  const PartyScreenKind* kind;
  std::string search;               // as typed
  std::vector<Party> list;          // the parties matching `search`, by name
  Party form;                       // id 0 = not saved yet
  std::vector<PartyPrice> prices;   // of the party in the form; empty for an unsaved one
  std::vector<Product> products;    // every product, for the price row's picker
  Id price_product_id = 0;          // the price row's product; kept across parties
  double price_amount = 0;          // the price row's amount in rupees; kept across parties
  bool form_open = false;

  // The form and the price row as they stood when the form was opened or last stored: what
  // differs from them is typed work nobody saved.
  struct Typed {
    Party party;
    Id price_product_id = 0;
    double price_amount = 0;
    friend bool operator==(const Typed&, const Typed&) = default;
  };
  Typed as_opened;
};

// Re-reads the list with the search as typed; clears the error line on success, keeps the old
// rows and shows the error otherwise.
void reload_parties(PartyScreen& s, Db& db);
// The form's prices and every product; both empty on a failed read (no message), the prices
// alone emptied for an unsaved party.
void reload_party_prices(PartyScreen& s, Db& db);

// The per-frame body: the form view while `form_open`, else the list view.
void show_party_screen(PartyScreen& s, Ui& ui, Db& db);
// The "Save" and "Cancel" row under the form, with what they do.
void save_party_form(PartyScreen& s, Db& db, Ui& ui);
// Validates and stores the form (what "Save" does): the trimmed name must not be empty, the
// GSTIN is stored trimmed and upper-cased and must then be empty or 15 characters. True when
// stored; a refusal stays on the error line, the form open.
bool save_party(PartyScreen& s, Db& db);

// Whether the open form holds typed work that its "Save" (or, for the price row of a stored
// party, its "Set price") has not stored: a field or the row differs from what the form was
// opened with. A product chosen in the price row and left at nothing to set counts too.
[[nodiscard]] bool has_unsaved_edits(const PartyScreen& s);
// The close prompt's name for the open form: "customer Patil Constructions", "new customer".
[[nodiscard]] std::string unsaved_form_name(const PartyScreen& s);
// Stores what has_unsaved_edits finds, as the form's own buttons would: the price row's price
// ("Set price"), then the form ("Save"). True when nothing typed is left; a refusal stays on
// the error line.
bool save_unsaved_edits(PartyScreen& s, Db& db);

// The drop-down of the price row: a click chooses the product and proposes its catalogue rate.
void price_product_picker(Ui& ui, const std::vector<Product>& products, Id& product_id, double& amount);

}  // namespace qv
