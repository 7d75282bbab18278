#include "ui/parties/party_screen.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "db/parties.h"
#include "db/products.h"
#include "models/gstin.h"
#include "models/money.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {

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
};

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
};

namespace {

constexpr const char* kGstinLength = "GSTIN must be 15 characters if provided.";
constexpr const char* kNoProduct = "— Product —";
constexpr float kWideField = 360.0f;
constexpr double kMaxAmount = 1'000'000'000'000.0;

std::string field_id(const PartyScreen& s, const char* name) { return std::string(s.kind->field_prefix) + name; }

// A grid of `columns` sized to their contents, as wide as its columns so that the horizontal
// scroll area around it scrolls instead of squeezing them. `spacing` is the gap between cells
// (half of it pads each side of a cell); a negative one keeps the theme's padding.
bool begin_grid(const char* id, int columns, bool striped, ImVec2 spacing) {
  const bool own_padding = spacing.x >= 0;
  if (own_padding) ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(spacing.x * 0.5f, spacing.y * 0.5f));
  ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;
  if (striped) flags |= ImGuiTableFlags_RowBg;
  const bool open = ImGui::BeginTable(id, columns, flags);
  if (own_padding) ImGui::PopStyleVar();
  return open;
}

// A plain cell, level with the text of the fields and buttons beside it.
void cell_text(Ui& ui, std::string_view text_view) {
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  text(ui, text_view);
}

// Draws the rows [0, count) that fall inside the visible area, so a frame costs the same for a
// hundred rows as for a hundred thousand. Row heights must be equal.
template <class DrawRow>
void clipped_rows(int count, DrawRow&& draw_row) {
  ImGuiListClipper clipper;
  clipper.Begin(count);
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      ImGui::TableNextRow();
      ImGui::PushID(i);
      draw_row(static_cast<std::size_t>(i));
      ImGui::PopID();
    }
  }
}

// An amount dragged by 1 per point or typed after a plain click, always shown with 2 decimals
// and kept within 0 .. 1,000,000,000,000 whichever way it is entered.
bool amount_drag(Ui& ui, const std::string& id, double& value) {
  const float width = 150.0f;
  place_next(ui, ImVec2(width, ImGui::GetFrameHeight()));
  ImGui::SetNextItemWidth(width);
  ImGuiIO& io = ImGui::GetIO();
  const bool click_to_type = io.ConfigDragClickToInputText;
  io.ConfigDragClickToInputText = true;
  const double lo = 0.0;
  const double hi = kMaxAmount;
  const std::string lbl = "##" + id;
  const bool changed = ImGui::DragScalar(lbl.c_str(), ImGuiDataType_Double, &value, 1.0f, &lo, &hi, "₹ %.2f",
                                         ImGuiSliderFlags_AlwaysClamp);
  io.ConfigDragClickToInputText = click_to_type;
  char shown[64];
  std::snprintf(shown, sizeof shown, "₹ %.2f", value);
  ProbeRecord r;
  r.kind = "number_field";
  r.id = id;
  r.value = shown;
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

// The strong "Save" of a form: accent fill with white text in the light theme, the theme's
// idle button in the dark one.
bool primary_button(Ui& ui, std::string_view caption) {
  ButtonOptions o;
  o.strong = true;
  o.min_size = ImVec2(100, 28);
  if (!ui.dark) {
    o.fill = kAccent;
    o.text_color = kWhite;
  }
  return button(ui, caption, o);
}

void open_new_party(PartyScreen& s) {
  s.form = Party::make();
  s.prices.clear();
  s.clear_status();
  s.form_open = true;
}

void open_stored_party(PartyScreen& s, Db& db, Id id) {
  auto party = s.kind->get(db, id);
  if (!party) {
    s.error = party.error();
    return;
  }
  s.form = std::move(*party);
  s.clear_status();
  reload_party_prices(s, db);
  s.form_open = true;
}

void delete_listed_party(PartyScreen& s, Db& db, Id id) {
  if (auto done = s.kind->remove(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash(s.kind->deleted);
  reload_parties(s, db);
}

void search_bar(PartyScreen& s, Ui& ui, Db& db) {
  begin_row(ui);
  text(ui, "Search:");
  FieldOptions field;
  field.width = 280;
  field.hint = "Name, GSTIN, phone, city…";
  if (text_field(ui, field_id(s, "search"), s.search, field)) reload_parties(s, db);
  if (button(ui, "Clear")) {
    s.search.clear();
    reload_parties(s, db);
  }
  end_row(ui);
}

struct RowRequests {
  std::optional<Id> edit;
  std::optional<Id> remove;
};

void party_row_actions(const PartyScreen& s, Ui& ui, const Party& p, RowRequests& req) {
  begin_row(ui);
  if (edit_icon_button(ui, s.kind->edit_tip)) req.edit = p.id;
  if (delete_icon_button(ui, s.kind->delete_tip)) req.remove = p.id;
  end_row(ui);
}

void party_rows(const PartyScreen& s, Ui& ui, RowRequests& req) {
  ImGui::TableNextRow();
  for (const char* head : {"S.No.", "Name", "GSTIN", "City", "State", "Phone", "Email", "Actions"}) {
    head_cell(ui, head, 40.0f);
  }
  clipped_rows(static_cast<int>(s.list.size()), [&](std::size_t i) {
    const Party& p = s.list[i];
    cell_text(ui, std::to_string(i + 1));
    cell_text(ui, p.name);
    cell_text(ui, p.gstin.empty() ? "—" : p.gstin);
    cell_text(ui, p.city);
    cell_text(ui, p.state_name);
    cell_text(ui, p.phone);
    cell_text(ui, p.email);
    ImGui::TableNextColumn();
    party_row_actions(s, ui, p, req);
  });
}

void party_list(PartyScreen& s, Ui& ui, RowRequests& req) {
  begin_hscroll(ui, s.kind->list_area);
  if (begin_grid(s.kind->list_grid, 8, true, ImVec2(20, 10))) {
    party_rows(s, ui, req);
    ImGui::EndTable();
  }
  end_hscroll(ui);
  if (s.list.empty()) text(ui, s.kind->empty_list);
}

void list_view(PartyScreen& s, Ui& ui, Db& db) {
  const PartyScreenKind& k = *s.kind;
  bool add = false;
  page_header(ui, k.title, [&](Ui& area) {
    primary_action_style(area);
    ButtonOptions o;
    o.strong = true;
    if (button(area, k.add_button, o)) add = true;
  });
  // The list below still draws this frame; the form shows from the next one.
  if (add) open_new_party(s);

  begin_hscroll(ui, k.search_area);
  search_bar(s, ui, db);
  end_hscroll(ui);

  const std::string count = std::to_string(s.list.size());
  strong_text(ui, is_blank(s.search) ? k.total_count + count : "Search results: " + count);
  show_status_lines(ui, s);
  space(ui, 8);

  RowRequests req;
  begin_vscroll(ui, std::string(k.list_area) + "_scroll");
  party_list(s, ui, req);
  end_vscroll(ui);

  if (req.edit) open_stored_party(s, db, *req.edit);
  if (req.remove) delete_listed_party(s, db, *req.remove);
}

void form_row(Ui& ui, const char* caption) {
  ImGui::TableNextRow();
  cell_text(ui, caption);
  ImGui::TableNextColumn();
}

void single_line(PartyScreen& s, Ui& ui, const char* caption, const char* name, std::string& value, float width,
                 const char* hint = "") {
  form_row(ui, caption);
  FieldOptions o;
  o.width = width;
  o.hint = hint;
  text_field(ui, field_id(s, name), value, o);
}

void two_lines(PartyScreen& s, Ui& ui, const char* caption, const char* name, std::string& value) {
  form_row(ui, caption);
  const float height = ImGui::GetTextLineHeight() * 2 + ImGui::GetStyle().FramePadding.y * 2;
  multiline_field(ui, field_id(s, name), value, ImVec2(kWideField, height));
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
  std::string shown = kNoProduct;
  auto chosen = std::find_if(s.products.begin(), s.products.end(),
                             [&](const Product& p) { return p.id == s.price_product_id; });
  if (chosen != s.products.end()) shown = chosen->name;
  if (begin_combo(ui, k.price_combo, shown, 220)) {
    price_product_picker(ui, s.products, s.price_product_id, s.price_amount);
    end_combo(ui);
  }
  amount_drag(ui, field_id(s, "price_amount"), s.price_amount);
  if (button(ui, k.set_button)) {
    // The row keeps its product and amount either way; a success leaves an older error alone.
    if (auto done = k.set_price(db, s.form.id, s.price_product_id, s.price_amount); done) {
      s.set_flash(k.price_saved);
      reload_party_prices(s, db);
    } else {
      s.error = done.error();
    }
  }
  end_row(ui);
}

void price_rows(const PartyScreen& s, Ui& ui, std::optional<Id>& removal) {
  ImGui::TableNextRow();
  head_cell(ui, "Product", 0);
  head_cell(ui, s.kind->amount_header, 0);
  ImGui::TableNextColumn();
  text(ui, "");
  clipped_rows(static_cast<int>(s.prices.size()), [&](std::size_t i) {
    const PartyPrice& pp = s.prices[i];
    cell_text(ui, pp.product_name);
    cell_text(ui, rupee_text(pp.unit_price));
    ImGui::TableNextColumn();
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
  if (begin_grid(k.prices_grid, 3, true, ImVec2(-1, -1))) {
    price_rows(s, ui, removal);
    ImGui::EndTable();
  }
  end_hscroll(ui);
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
  section_heading(ui, s.form.id == 0 ? k.new_heading : k.edit_heading);
  show_status_lines(ui, s);

  begin_hscroll(ui, k.form_area);
  if (begin_grid(k.form_grid, 2, false, ImVec2(16, 8))) {
    party_form_rows(s, ui);
    ImGui::EndTable();
  }
  end_hscroll(ui);

  space(ui, 12);
  // A save or cancel in this frame closes the form from the next frame on; the rest of this
  // one still draws it.
  save_party_form(s, db, ui);
  if (s.form.id >= 1) prices_section(s, db, ui);
  end_vscroll(ui);
}

}  // namespace

PartyScreen::PartyScreen(const PartyScreenKind& k, Db& db) : PartyScreen(k) { reload_parties(*this, db); }

void reload_parties(PartyScreen& s, Db& db) {
  auto rows = s.kind->list(db, s.search);
  if (!rows) {
    s.error = rows.error();
    return;
  }
  s.list = std::move(*rows);
  s.error.clear();
}

void reload_party_prices(PartyScreen& s, Db& db) {
  if (s.form.id <= 0) {
    s.prices.clear();
    return;
  }
  auto prices = s.kind->list_prices(db, s.form.id);
  s.prices = prices ? std::move(*prices) : std::vector<PartyPrice>{};
  auto products = list_products(db, "");
  s.products = products ? std::move(*products) : std::vector<Product>{};
}

void show_party_screen(PartyScreen& s, Ui& ui, Db& db) {
  if (s.form_open) form_view(s, ui, db);
  else list_view(s, ui, db);
}

void save_party(PartyScreen& s, Db& db) {
  const PartyScreenKind& k = *s.kind;
  if (is_blank(s.form.name)) {
    s.error = k.blank_name;
    return;
  }
  auto gstin = normalized_gstin(s.form.gstin);
  if (!gstin) {
    s.error = gstin.error();  // the form keeps the GSTIN as typed
    return;
  }
  s.form.gstin = std::move(*gstin);
  s.form.name = trim(s.form.name);
  auto id = k.save(db, s.form);
  if (!id) {
    s.error = id.error();
    return;
  }
  s.form.id = *id;
  s.set_flash(k.saved);
  s.error.clear();
  s.form_open = false;
  reload_parties(s, db);
}

void save_party_form(PartyScreen& s, Db& db, Ui& ui) {
  begin_row(ui);
  const bool save = primary_button(ui, "Save");
  const bool cancel = button(ui, "Cancel");
  end_row(ui);
  if (save) save_party(s, db);
  if (cancel) {
    s.form_open = false;
    s.clear_status();
    reload_parties(s, db);
  }
}

void price_product_picker(Ui& ui, const std::vector<Product>& products, Id& product_id, double& amount) {
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    ImGui::PushID(static_cast<int>(i));
    if (selectable(ui, p.name, p.id == product_id)) {
      product_id = p.id;
      amount = p.unit_price;
    }
    ImGui::PopID();
  }
}

}  // namespace qv
