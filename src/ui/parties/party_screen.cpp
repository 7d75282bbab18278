/*
 * Draws and drives the Customers and Suppliers screens from one code path, with every store call
 * and text taken from the screen's PartyScreenKind. `form_open` switches each frame between the
 * searchable list and the form of one party; for a stored party the form also shows its
 * per-product prices. `as_opened` is snapshotted whenever a form opens or is stored, and comparing
 * against it is how unsaved work is found. Saving flows through `store_party_fields`, which both
 * `save_party` and the close prompt's `save_unsaved_edits` use.
 */
#include "ui/parties/party_screen.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "db/parties.h"
#include "db/products.h"
#include "models/gstin.h"
#include "models/money.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {

// Aggregate initialisation is positional, so each value must sit in the same order as the fields
// of PartyScreenKind; a swapped pair would put a widget id where a text belongs without any
// compiler error.
const PartyScreenKind kCustomerScreenKind{
    list_customers,
    get_customer,
    save_customer,
    delete_customer,
    list_customer_prices,
    set_customer_price,
    delete_customer_price,
    "Customers",
    "+ Add Customer",
    "Total customers: ",
    "No customers found.",
    "Edit customer",
    "Delete customer",
    "Customer deleted.",
    "New Customer",
    "Edit Customer",
    "Customer / business name",
    "Customer name is required.",
    "Customer saved.",
    "Special prices",
    "Override catalog price when this customer is billed (applied when picking a product).",
    "Set price",
    "Special price saved.",
    "Price",
    "Remove special price",
    "No special prices — catalog rates apply.",
    "cust_",
    "customer_search",
    "customer_list",
    "customers_grid",
    "customer_form_fields",
    "customer_form",
    "cust_state",
    "customer_special_price",
    "cust_price_prod",
    "customer_special_prices",
    "cust_prices",
    "customer",
};

// Every field prefix, widget id and the noun differ from the customer kind's, so the two screens
// never share a widget id.
const PartyScreenKind kSupplierScreenKind{
    list_suppliers,
    get_supplier,
    save_supplier,
    delete_supplier,
    list_supplier_prices,
    set_supplier_price,
    delete_supplier_price,
    "Suppliers",
    "+ Add Supplier",
    "Total suppliers: ",
    "No suppliers found.",
    "Edit supplier",
    "Delete supplier",
    "Supplier deleted.",
    "New Supplier",
    "Edit Supplier",
    "Supplier / business name",
    "Supplier name is required.",
    "Supplier saved.",
    "Purchase costs",
    "Override catalog rate when recording purchases from this supplier (applied when picking a product).",
    "Set cost",
    "Supplier cost saved.",
    "Cost",
    "Remove supplier cost",
    "No special costs — catalog rates apply.",
    "sup_",
    "supplier_search",
    "supplier_list",
    "suppliers_grid",
    "supplier_form_fields",
    "supplier_form",
    "sup_state",
    "supplier_purchase_cost",
    "sup_price_prod",
    "supplier_purchase_costs",
    "sup_prices",
    "supplier",
};

namespace {

constexpr const char* kGstinLength = "GSTIN must be 15 characters if provided.";
constexpr const char* kNoProduct = "— Product —";
constexpr float kWideField = 360.0f;

// Joins the kind's prefix and the field name, e.g. "cust_" and "name" give "cust_name".
std::string field_id(const PartyScreen& s, const char* name) { return std::string(s.kind->field_prefix) + name; }


// What the form holds now becomes what it was opened with.
void note_form_opened(PartyScreen& s) { s.as_opened = {s.form, s.price_product_id, s.price_amount}; }

// The price row's product and amount carry over from the last party; snapshotting them here keeps
// that carried row from counting as typed work.
void open_new_party(PartyScreen& s) {
  s.form = Party::make();
  s.prices.clear();
  s.clear_status();
  s.form_open = true;
  note_form_opened(s);
}

// The price row names a product and what it shows differs from what the form was opened with
// or last set.
bool price_row_typed(const PartyScreen& s) {
  // Only a stored party can take a price. Example: opened with product 0 and the user picks
  // product 7 at 120, so this is true; choosing back to product 0 makes it false.
  return s.form.id >= 1 && s.price_product_id != 0 &&
         (s.price_product_id != s.as_opened.price_product_id || s.price_amount != s.as_opened.price_amount);
}

// "Set price": the row's product and amount for the party in the form. True when stored.
bool set_row_price(PartyScreen& s, Db& db) {
  // The row keeps its product and amount either way; a success leaves an older error alone.
  if (auto done = s.kind->set_price(db, s.form.id, s.price_product_id, s.price_amount); !done) {
    s.error = done.error();
    return false;
  }
  // Moving the row's snapshot after a success means the row no longer counts as unsaved; the party
  // fields' snapshot is left untouched.
  s.set_flash(s.kind->price_saved);
  reload_party_prices(s, db);
  s.as_opened.price_product_id = s.price_product_id;
  s.as_opened.price_amount = s.price_amount;
  return true;
}

void open_stored_party(PartyScreen& s, Db& db, Id id) {
  // On a failed read, the form and `form_open` stay as they were and only the error is shown.
  auto party = s.kind->get(db, id);
  if (!party) {
    s.error = party.error();
    return;
  }
  s.form = std::move(*party);
  s.clear_status();
  reload_party_prices(s, db);
  s.form_open = true;
  note_form_opened(s);
}

void delete_listed_party(PartyScreen& s, Db& db, Id id) {
  if (auto done = s.kind->remove(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash(s.kind->deleted);
  // Re-read so the deleted party leaves the list.
  reload_parties(s, db);
}

void party_row(const PartyScreen& s, Ui& ui, const Party& p, std::size_t i, RowRequest& req) {
  // The serial number counts from 1 by row index, not by party id.
  text_cell(ui, std::to_string(i + 1));
  text_cell(ui, p.name);
  text_cell(ui, p.gstin.empty() ? "—" : p.gstin);
  text_cell(ui, p.city);
  text_cell(ui, p.state_name);
  text_cell(ui, p.phone);
  text_cell(ui, p.email);
  // Moves to the Actions column before drawing its buttons.
  next_cell();
  edit_delete_actions(ui, s.kind->edit_tip, s.kind->delete_tip, i, p.id, req);
}

void list_view(PartyScreen& s, Ui& ui, Db& db) {
  const PartyScreenKind& k = *s.kind;
  const std::string search_id = field_id(s, "search");
  const ListPage page{
      .title = k.title,
      .new_button = k.add_button,
      .search_area = k.search_area,
      .search_id = search_id,
      .search_hint = "Name, GSTIN, phone, city…",
      .total_label = k.total_count,
      .list_area = k.list_area,
      .grid_id = k.list_grid,
      .heads = {"S.No.", "Name", "GSTIN", "City", "State", "Phone", "Email", "Actions"},
      .column_min = 40.0f,
      .empty_text = k.empty_list,
  };
  const ListSource rows = vector_source(
      s.list, [&s](Ui& area, const Party& p, std::size_t i, RowRequest& req) { party_row(s, area, p, i, req); });
  const RowRequest req = list_page(ui, page, s.search, s, rows,
                                   {.on_new = [&] { open_new_party(s); }, .on_search = [&] { reload_parties(s, db); }});
  // The row's edit or delete request is handled only after `list_page` has finished drawing this
  // frame's list.
  if (req.is(RowAction::Edit)) open_stored_party(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_party(s, db, req.id);
}

void single_line(PartyScreen& s, Ui& ui, const char* caption, const char* name, std::string& value, float width,
                 const char* hint = "") {
  FieldOptions o;
  o.width = width;
  o.hint = hint;
  // The widget id gets the kind's prefix, so the same field name stays distinct between the two
  // screens.
  text_row(ui, caption, field_id(s, name), value, o);
}

void two_lines(PartyScreen& s, Ui& ui, const char* caption, const char* name, std::string& value) {
  two_line_row(ui, caption, field_id(s, name), value, kWideField);
}

void party_form_rows(PartyScreen& s, Ui& ui) {
  Party& f = s.form;
  single_line(s, ui, "Name *", "name", f.name, kWideField, s.kind->name_hint);
  single_line(s, ui, "GSTIN", "gstin", f.gstin, kWideField, "15-character GSTIN (optional for unregistered)");
  two_lines(s, ui, "Address", "address", f.address);
  single_line(s, ui, "City", "city", f.city, kWideField);
  form_row(ui, "State");
  state_combo(ui, s.kind->state_combo, f.state_code, f.state_name);
  single_line(s, ui, "Pincode", "pincode", f.pincode, 160);
  single_line(s, ui, "Phone", "phone", f.phone, 220);
  single_line(s, ui, "Email", "email", f.email, kWideField);
  two_lines(s, ui, "Notes", "notes", f.notes);
}

void price_entry_row(PartyScreen& s, Db& db, Ui& ui) {
  const PartyScreenKind& k = *s.kind;
  begin_row(ui);
  // The combo shows the placeholder when the chosen id is 0 or matches no read product, for
  // example one deleted since the read.
  std::string shown = kNoProduct;
  auto chosen = std::find_if(s.products.begin(), s.products.end(),
                             [&](const Product& p) { return p.id == s.price_product_id; });
  if (chosen != s.products.end()) shown = chosen->name;
  if (begin_combo(ui, k.price_combo, shown, 220)) {
    price_product_picker(ui, s.products, s.price_product_id, s.price_amount);
    end_combo(ui);
  }
  money_field(ui, field_id(s, "price_amount"), s.price_amount, 1, 150);
  // The result is ignored; a failure is already on the error line and the row keeps what was
  // typed.
  if (button(ui, k.set_button)) (void)set_row_price(s, db);
  end_row(ui);
}

void price_rows(const PartyScreen& s, Ui& ui, std::optional<Id>& removal) {
  next_row();
  head_cell(ui, "Product", 0);
  head_cell(ui, s.kind->amount_header, 0);
  next_cell();
  text(ui, "");
  visible_rows(s.prices.size(), 0, [&](std::size_t i) {
    const PartyPrice& pp = s.prices[i];
    text_cell(ui, pp.product_name);
    text_cell(ui, rupee_text(pp.unit_price));
    next_cell();
    // The removal is only recorded here; acting on it would replace `s.prices` while this loop is
    // still indexing into it.
    if (delete_icon_button(ui, s.kind->remove_tip)) removal = pp.product_id;
  });
}

void prices_section(PartyScreen& s, Db& db, Ui& ui) {
  const PartyScreenKind& k = *s.kind;
  space(ui, 16);
  section_heading(ui, k.prices_heading);
  small_weak_text(ui, k.prices_note);

  begin_hscroll(ui, k.price_area);
  price_entry_row(s, db, ui);
  end_hscroll(ui);

  std::optional<Id> removal;
  begin_hscroll(ui, k.prices_area);
  if (begin_grid(k.prices_grid, 3, {.striped = true, .spacing = kThemeCellSpacing})) {
    price_rows(s, ui, removal);
    end_grid();
  }
  end_hscroll(ui);
  // The removal runs after the grid has closed, and the prices are then re-read.
  if (removal) {
    // A removal that fails shows nothing: the re-read list tells what is stored.
    (void)k.remove_price(db, s.form.id, *removal);
    reload_party_prices(s, db);
  }
  if (s.prices.empty()) small_weak_text(ui, k.no_prices);
}

void form_view(PartyScreen& s, Ui& ui, Db& db) {
  const PartyScreenKind& k = *s.kind;
  begin_vscroll(ui, std::string(k.form_area) + "_scroll");
  // Form id 0 means an unsaved party, so the "new" heading is used.
  section_heading(ui, s.form.id == 0 ? k.new_heading : k.edit_heading);
  show_status_lines(ui, s);

  begin_hscroll(ui, k.form_area);
  if (begin_form(k.form_grid)) {
    party_form_rows(s, ui);
    end_form();
  }
  end_hscroll(ui);

  space(ui, 12);
  // A save or cancel in this frame closes the form from the next frame on; the rest of this
  // one still draws it.
  save_party_form(s, db, ui);
  // Only a stored party has an id that the price calls can use; the section hides after a cancel
  // or on a fresh form.
  if (s.form.id >= 1) prices_section(s, db, ui);
  end_vscroll(ui);
}

}  // namespace

// Delegates to the list-only constructor, then reads the list.
PartyScreen::PartyScreen(const PartyScreenKind& k, Db& db) : PartyScreen(k) { reload_parties(*this, db); }

void reload_parties(PartyScreen& s, Db& db) {
  auto rows = s.kind->list(db, s.search);
  if (!rows) {
    s.error = rows.error();
    return;
  }
  // The old rows are replaced only on success.
  s.list = std::move(*rows);
  s.error.clear();
}

void reload_party_prices(PartyScreen& s, Db& db) {
  // An unsaved party (id 0) has no prices, and the product list is not read for it.
  if (s.form.id <= 0) {
    s.prices.clear();
    return;
  }
  auto prices = s.kind->list_prices(db, s.form.id);
  s.prices = prices ? std::move(*prices) : std::vector<PartyPrice>{};
  // All products are read with an empty search each time a stored party's prices are reloaded.
  auto products = list_products(db, "");
  s.products = products ? std::move(*products) : std::vector<Product>{};
}

void show_party_screen(PartyScreen& s, Ui& ui, Db& db) {
  if (s.form_open) form_view(s, ui, db);
  else list_view(s, ui, db);
}

namespace {

// What "Save" checks and stores of the form's own fields, the form left open: the trimmed name
// must not be empty, the GSTIN is stored trimmed and upper-cased. True when stored; a refusal
// on the error line.
bool store_party_fields(PartyScreen& s, Db& db) {
  const PartyScreenKind& k = *s.kind;
  // The name is checked before the GSTIN, so a blank name is reported even when the GSTIN is also
  // wrong.
  if (is_blank(s.form.name)) {
    s.error = k.blank_name;
    return false;
  }
  auto gstin = normalized_gstin(s.form.gstin);
  if (!gstin) {
    s.error = gstin.error();  // the form keeps the GSTIN as typed
    return false;
  }
  // The form's fields change only after both checks pass, so a refusal leaves everything exactly
  // as typed.
  s.form.gstin = std::move(*gstin);
  s.form.name = trim(s.form.name);
  auto id = k.save(db, s.form);
  if (!id) {
    s.error = id.error();
    return false;
  }
  // A new party gets the id returned by the store, which turns the form into a stored party.
  s.form.id = *id;
  return true;
}

}  // namespace

bool save_party(PartyScreen& s, Db& db) {
  if (!store_party_fields(s, db)) return false;
  s.set_flash(s.kind->saved);
  s.error.clear();
  s.form_open = false;
  // Snapshotting after the store makes the saved form the new baseline for unsaved checks.
  note_form_opened(s);
  reload_parties(s, db);
  return true;
}

bool has_unsaved_edits(const PartyScreen& s) {
  // Compares every Party field; a closed form never counts as unsaved.
  return s.form_open && (s.form != s.as_opened.party || price_row_typed(s));
}

std::string unsaved_form_name(const PartyScreen& s) {
  const std::string noun = s.kind->noun;
  // Uses the snapshot's name, so a renamed but unsaved party is called by the name it was opened
  // with, e.g. "customer " followed by that name.
  return s.form.id == 0 ? "new " + noun : noun + " " + s.as_opened.party.name;
}

bool save_unsaved_edits(PartyScreen& s, Db& db) {
  // When the row is untyped or its price is set, this returns true if the party fields are
  // unchanged, or the result of `save_party` if they changed.
  if (!price_row_typed(s) || set_row_price(s, db)) return s.form == s.as_opened.party || save_party(s, db);
  // A refused price row (its product deleted meanwhile) never costs the party's own edits: they
  // are stored all the same, and the form stays open with the row as picked, both named.
  const std::string refusal = s.error;
  // Only the price row was typed and it was refused, so the error from `set_row_price` stands and
  // work remains.
  if (s.form == s.as_opened.party) return false;
  if (!store_party_fields(s, db)) {
    s.error += " " + refusal;
    return false;
  }
  // Only the party snapshot moves; the form stays open and the refused row still counts as typed,
  // so false is returned.
  s.as_opened.party = s.form;
  reload_parties(s, db);
  s.set_flash(s.kind->saved);
  s.error = refusal + " The " + std::string(s.kind->noun) + "'s own fields were saved; the price row was not set.";
  return false;
}

void save_party_form(PartyScreen& s, Db& db, Ui& ui) {
  begin_row(ui);
  // Both buttons are read before either acts, so the row's layout finishes in this frame.
  const bool save = primary_button(ui, "Save");
  const bool cancel = button(ui, "Cancel");
  end_row(ui);
  if (save) save_party(s, db);
  if (cancel) {
    // Closing the form is enough to discard the edits: `has_unsaved_edits` is false once
    // `form_open` is false.
    s.form_open = false;
    s.clear_status();
    reload_parties(s, db);
  }
}

void price_product_picker(Ui& ui, const std::vector<Product>& products, Id& product_id, double& amount) {
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    // Pushing the index as the id keeps products with the same name from sharing a widget id.
    ImGui::PushID(static_cast<int>(i));
    if (selectable(ui, p.name, p.id == product_id)) {
      product_id = p.id;
      // Picking a product proposes its catalogue unit price as the amount, which the user can then
      // edit.
      amount = p.unit_price;
    }
    ImGui::PopID();
  }
}

}  // namespace qv
