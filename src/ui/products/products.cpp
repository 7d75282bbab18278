/*
 * Draws the Products & Services screen each frame, with show_products switching on s.view between
 * the product list, the product form and the categories view. Each opening function first resets
 * the form, copies it into form_as_opened and clears stock_edited, then re-reads the categories
 * and only then changes the view. has_unsaved_product compares the form with that copy. Saving
 * goes through store_product_form, which writes the record, resets the copy, goes back to the list
 * and re-reads the products. Reads, deletes and saves all report failure on the one shared error
 * line, s.error.
 */
#include "ui/products/products.h"

#include <imgui.h>

#include <optional>
#include <utility>

#include "db/products.h"
#include "models/money.h"
#include "platform/text.h"
#include "ui/kit/kit.h"
#include "ui/products/categories.h"

namespace qv {
namespace {

// The warning tint for low-stock rows has one shade per theme; warning_color picks between them
// with ui.dark.
constexpr Color32 kWarningDark = rgb(180, 80, 40);
constexpr Color32 kWarningLight = rgb(142, 82, 8);
constexpr const char* kNoChoice = "— None —";
constexpr float kWideField = 360.0f;

Color32 warning_color(const Ui& ui) { return ui.dark ? kWarningDark : kWarningLight; }

// Fixed two decimals for the stock column: 3.5 shows as "3.50" and 12 as "12.00".
std::string two_decimals(double v) { return format_value("%.2f", v); }

// The rupee text of the unit price, a slash, then the unit as stored, so an empty unit leaves a
// trailing " / ".
std::string price_text(const Product& p) {
  return rupee_text(p.unit_price) + " / " + p.unit;
}

// Category and sub-category joined by " / ", for example "Hardware / Bolts"; with both names empty
// the cell shows "—".
std::string category_text(const Product& p) {
  std::string shown = p.subcategory_name.empty() ? p.category_name : p.category_name + " / " + p.subcategory_name;
  return shown.empty() ? "—" : shown;
}

// ---- Opening the views --------------------------------------------------------------------

void open_new_product(ProductsScreen& s, Db& db) {
  // A fresh product becomes both the form and its baseline, so nothing counts as unsaved until a
  // field is typed.
  s.form = Product::make();
  s.form_as_opened = s.form;
  // Without an edit, a save keeps the stored stock total (StockQty::AsRead) instead of writing the
  // form's figure.
  s.stock_edited = false;
  // The categories are re-read so the pickers offer anything added or removed in the categories
  // view.
  reload_categories(s, db);
  s.clear_status();
  s.view = ProductsView::ProductForm;
}

void open_stored_product(ProductsScreen& s, Db& db, Id id) {
  auto product = get_product(db, id);
  // A failed read only sets the error line; the view and the form already open stay as they were.
  if (!product) {
    s.error = product.error();
    return;
  }
  s.form = std::move(*product);
  // The stored record is the baseline, so the close prompt only fires after a change to it.
  s.form_as_opened = s.form;
  s.stock_edited = false;
  reload_categories(s, db);
  s.clear_status();
  s.view = ProductsView::ProductForm;
}

// Unlike the product form, this does not clear the status lines, so a flash or error from the list
// stays visible here.
void open_categories(ProductsScreen& s, Db& db) {
  reload_categories(s, db);
  // An empty draft (id 0) is a new top-level category, and the matching baseline means
  // has_unsaved_category starts false.
  s.category_draft = Category{};
  s.category_as_opened = s.category_draft;
  s.view = ProductsView::Categories;
}

void delete_listed_product(ProductsScreen& s, Db& db, Id id) {
  // On failure the list is not re-read, so the row stays visible next to the error.
  if (auto done = delete_product(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Product deleted.");
  // A successful re-read also empties the error line, leaving only the flash.
  reload_products(s, db);
}

// ---- List view ----------------------------------------------------------------------------

void product_row(Ui& ui, const Product& p, std::size_t i, RowRequest& req) {
  // Worked out once so the name and the stock cells get the same tint.
  const bool low = low_on_stock(p);
  // S.No. is the 1-based position in the current list, not the product id, so it changes with the
  // search.
  text_cell(ui, std::to_string(i + 1));
  StyledText name = styled(p.name);
  if (low) name.colored(warning_color(ui));
  text_cell(ui, name);
  text_cell(ui, category_text(p));
  text_cell(ui, p.barcode.empty() ? "—" : p.barcode);
  StyledText stock = styled(stock_cell_text(p));
  if (low) stock.colored(warning_color(ui));
  text_cell(ui, stock);
  text_cell(ui, p.hsn_sac);
  text_cell(ui, price_text(p));
  text_cell(ui, rate_text(p.gst_rate));
  // Moves to the Actions column; edit_delete_actions records an Edit or Delete click, with the
  // row's id, into req.
  next_cell();
  edit_delete_actions(ui, "Edit product", "Delete product", i, p.id, req);
}

void list_view(ProductsScreen& s, Ui& ui, Db& db) {
  // Set from inside list_page through more_actions and acted on only after the page is drawn. The
  // `||` keeps a true value if the callback runs more than once in the frame.
  bool categories_clicked = false;
  const ListPage page{
      .title = "Products & Services",
      .new_button = "+ Add Product",
      .more_actions = [&](Ui& area) { categories_clicked = button(area, "Categories") || categories_clicked; },
      .search_area = "product_search",
      .search_id = "prod_search",
      .search_hint = "Name, HSN, barcode…",
      .total_label = "Total products: ",
      .list_area = "product_list",
      .grid_id = "products_grid",
      .heads = {"S.No.", "Name", "Category", "Barcode", "Stock / Reorder", "HSN/SAC", "Price / Unit", "GST %",
                "Actions"},
      .column_min = 55.0f,
      .empty_text = "No products found.",
  };
  // The rest of this frame still draws the list; the chosen view shows from the next one.
  const ListPageCalls calls{
      .on_new = [&] { open_new_product(s, db); },
      .on_search = [&] { reload_products(s, db); },
  };
  // vector_source pairs s.list with product_row; the request returned tells which row button, if
  // any, was clicked.
  const RowRequest req = list_page(ui, page, s.search, s, vector_source(s.list, product_row), calls);
  // Handled after list_page returns so none of these view changes or reloads happen while the list
  // is still being drawn.
  if (categories_clicked) open_categories(s, db);
  if (req.is(RowAction::Edit)) open_stored_product(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_product(s, db, req.id);
}

// ---- Product form -------------------------------------------------------------------------

// The categories a product can be filed under: the top level, in list order.
std::vector<const Category*> top_level_categories(const std::vector<Category>& all) {
  // Pointers into `all`. They become invalid once reload_categories replaces s.categories, so they
  // are rebuilt each frame and never kept.
  std::vector<const Category*> out;
  for (const Category& c : all) {
    if (c.parent_id == 0) out.push_back(&c);
  }
  return out;
}

// The sub-categories offered for the form's category: its children; with no category chosen,
// the top-level categories.
std::vector<const Category*> subcategories_for(const std::vector<Category>& all, OptionalId category_id) {
  // With no category chosen, parent 0 is used, so the top-level categories themselves are offered
  // as sub-categories.
  const Id parent = category_id.value_or(0);
  std::vector<const Category*> out;
  for (const Category& c : all) {
    if (c.parent_id == parent) out.push_back(&c);
  }
  return out;
}

// An id that is not among the offered entries shows "— None —" while the id itself stays in the
// form. This happens for a deleted category, or a sub-category whose parent is not the chosen
// category.
std::string chosen_name(const std::vector<const Category*>& offered, OptionalId id) {
  if (!id) return kNoChoice;
  for (const Category* c : offered) {
    if (c->id == *id) return c->name;
  }
  return kNoChoice;
}

void product_type_radios(Ui& ui, Product& form) {
  begin_row(ui);
  // Each click on a radio sets the type. Switching to Service hides the stock rows on the same
  // form.
  for (ItemType t : {ItemType::Goods, ItemType::Raw, ItemType::Service}) {
    if (radio(ui, item_type_label(t), form.item_type == t)) form.item_type = t;
  }
  end_row(ui);
}

// Any click, on the current entry too, files the product under that category and clears the
// sub-category, which belonged to the category before.
void product_category_picker(Ui& ui, const std::vector<const Category*>& tops, Product& form) {
  // Choosing "— None —" also drops the sub-category, because it belongs to the category being
  // cleared.
  if (selectable(ui, kNoChoice, !form.category_id)) {
    form.category_id.reset();
    form.subcategory_id.reset();
  }
  for (std::size_t i = 0; i < tops.size(); ++i) {
    const Category& c = *tops[i];
    // Scoping by index keeps widget ids distinct even when two categories share a name.
    IdScope row(ui, "cat_" + std::to_string(i));
    if (selectable(ui, c.name, form.category_id == c.id)) {
      form.category_id = c.id;
      form.subcategory_id.reset();
    }
  }
}

void product_subcategory_picker(Ui& ui, const std::vector<const Category*>& subs, Product& form) {
  // Clears only the sub-category; the category stays chosen.
  if (selectable(ui, kNoChoice, !form.subcategory_id)) form.subcategory_id.reset();
  for (std::size_t i = 0; i < subs.size(); ++i) {
    const Category& c = *subs[i];
    IdScope row(ui, "subcat_" + std::to_string(i));
    if (selectable(ui, c.name, form.subcategory_id == c.id)) form.subcategory_id = c.id;
  }
}

void reorder_level_field(Ui& ui, Product& form) {
  begin_row(ui);
  // The hint's "0 = off" matches low_on_stock, which only flags a reorder level above 0.
  number_field(ui, "prod_reorder", form.reorder_level, {0, 1'000'000, 0.5f, "%.3f", 160});
  small_weak_text(ui, "Alert on dashboard when stock ≤ this (0 = off)");
  end_row(ui);
}

// One labelled text field with a width and placeholder hint; the other FieldOptions keep their
// defaults.
void single_line(Ui& ui, const char* caption, const char* id, std::string& value, float width, const char* hint) {
  FieldOptions o;
  o.width = width;
  o.hint = hint;
  text_row(ui, caption, id, value, o);
}

void product_form_rows(ProductsScreen& s, Ui& ui) {
  Product& f = s.form;
  single_line(ui, "Name *", "prod_name", f.name, kWideField, "Product or service name");

  form_row(ui, "Type");
  product_type_radios(ui, f);

  // Worked out afresh every frame from the categories read when the form was opened.
  const auto tops = top_level_categories(s.categories);
  picker_row(ui, "Category", "prod_cat", chosen_name(tops, f.category_id),
             [&](Ui& pick) { product_category_picker(pick, tops, f); });
  // Re-derived after the category picker is drawn, so it follows the form's current category id.
  const auto subs = subcategories_for(s.categories, f.category_id);
  picker_row(ui, "Subcategory", "prod_subcat", chosen_name(subs, f.subcategory_id),
             [&](Ui& pick) { product_subcategory_picker(pick, subs, f); });

  single_line(ui, "Barcode", "prod_barcode", f.barcode, 220, "Scan or type barcode");

  two_line_row(ui, "Description", "prod_description", f.description, kWideField);

  // The type decides both the HSN/SAC caption and whether the stock rows are drawn.
  const bool service = f.item_type == ItemType::Service;
  single_line(ui, service ? "SAC" : "HSN", "prod_hsn", f.hsn_sac, 160, "HSN / SAC code");
  single_line(ui, "Unit", "prod_unit", f.unit, 120, "Nos, Kg, Hrs…");

  form_row(ui, "Unit Price (₹) *");
  money_field(ui, "prod_price", f.unit_price, 1, 160, 1'000'000'000);

  form_row(ui, "GST Rate");
  gst_rate_combo(ui, "prod_gst", f.gst_rate);

  // Services carry no stock: the rows go, the figures stay in the form.
  if (!service) {
    form_row(ui, "Stock qty");
    // Once any change is made to the quantity, the flag stays set until the form is reopened, even
    // if the old figure is typed back.
    if (number_field(ui, "prod_stock", f.stock_qty, {-1'000'000, 1'000'000, 0.5f, "%.3f", 160}, s.stock_edited))
      s.stock_edited = true;
    form_row(ui, "Reorder level");
    reorder_level_field(ui, f);
  }
}

void product_form_grid(ProductsScreen& s, Ui& ui) {
  // When begin_form returns false, neither the rows nor end_form run.
  if (begin_form("product_form")) {
    product_form_rows(s, ui);
    end_form();
  }
}

void form_view(ProductsScreen& s, Ui& ui, Db& db) {
  begin_vscroll(ui, "product_form_scroll");
  // Id 0 marks a product not yet stored; store_product_form writes the new id back into the form.
  section_heading(ui, s.form.id == 0 ? "New Product / Service" : "Edit Product / Service");
  show_status_lines(ui, s);

  // The fields sit in their own horizontal scroll area so the fixed-width fields can be scrolled
  // sideways in a narrow window.
  begin_hscroll(ui, "product_form_fields");
  product_form_grid(s, ui);
  end_hscroll(ui);

  space(ui, 12);
  // A save or cancel in this frame closes the form from the next frame on.
  save_product_form(s, db, ui);
  end_vscroll(ui);
}

}  // namespace

// If both reads fail, the category error is the one left on the line, because reload_categories
// writes after reload_products.
ProductsScreen::ProductsScreen(Db& db) {
  reload_products(*this, db);
  reload_categories(*this, db);
}

void reload_products(ProductsScreen& s, Db& db) {
  // Filtered by the search exactly as typed.
  auto rows = list_products(db, s.search);
  if (!rows) {
    s.error = rows.error();
    return;
  }
  s.list = std::move(*rows);
  // A successful read empties the error line even when the error came from another action.
  s.error.clear();
}

void reload_categories(ProductsScreen& s, Db& db) {
  auto rows = list_categories(db);
  if (!rows) {
    s.error = rows.error();
    return;
  }
  // The error line is left alone, so a product-read failure shown just before survives a
  // successful category read.
  s.categories = std::move(*rows);
}

bool low_on_stock(const Product& p) {
  // Goods with reorder level 5 are low at stock 5 or less and not at 5.5; a reorder level of 0
  // turns the check off; services are never low.
  return p.item_type != ItemType::Service && p.reorder_level > 0 && p.stock_qty <= p.reorder_level;
}

std::string stock_cell_text(const Product& p) {
  if (p.item_type == ItemType::Service) return "—";
  if (low_on_stock(p)) return two_decimals(p.stock_qty) + " / " + two_decimals(p.reorder_level) + " ⚠";
  if (p.reorder_level > 0) return two_decimals(p.stock_qty) + " / " + two_decimals(p.reorder_level);
  return two_decimals(p.stock_qty);
}

void show_products(ProductsScreen& s, Ui& ui, Db& db) {
  switch (s.view) {
    case ProductsView::List: list_view(s, ui, db); break;
    case ProductsView::ProductForm: form_view(s, ui, db); break;
    case ProductsView::Categories: show_categories(s, ui, db); break;
  }
}

bool store_product_form(ProductsScreen& s, Db& db) {
  // Checked before trimming, so a name made only of blanks is refused without touching the
  // database.
  if (is_blank(s.form.name)) {
    s.error = "Product name is required.";
    return false;
  }
  s.form.name = trim(s.form.name);
  // The flag is worked out from the type at save time, so the two cannot disagree in the stored
  // record.
  s.form.is_service = s.form.item_type == ItemType::Service;

  // save_product gets a copy; of its result the form only takes back the id.
  Product record = s.form;
  // "Stock qty" left untouched keeps the stored total: sales and purchases made while the form
  // stood open must not be undone. A figure typed is applied even when it equals the one shown.
  auto id = save_product(db, record, s.stock_edited ? StockQty::Typed : StockQty::AsRead);
  if (!id) {
    s.error = id.error();
    return false;
  }
  // The id and then the baseline are set before leaving the form, so a later visit sees no unsaved
  // work.
  s.form.id = *id;
  s.form_as_opened = s.form;
  s.set_flash("Product saved.");
  s.error.clear();
  s.view = ProductsView::List;
  // Re-read after the view change so the list shows the saved product; a failure here leaves its
  // error next to the flash.
  reload_products(s, db);
  return true;
}

bool has_unsaved_product(const ProductsScreen& s) {
  // Only while the form view is showing: a form left by Cancel is not counted as unsaved.
  return s.view == ProductsView::ProductForm && s.form != s.form_as_opened;
}

std::string unsaved_product_name(const ProductsScreen& s) {
  // Uses the name as opened, so the prompt names the stored product even when the name field has
  // been retyped.
  return s.form.id == 0 ? "new product" : "product " + s.form_as_opened.name;
}

void save_product_form(ProductsScreen& s, Db& db, Ui& ui) {
  begin_row(ui);
  // Both buttons are drawn before either acts, so the row is laid out whole in this frame.
  const bool save = primary_button(ui, "Save");
  const bool cancel = button(ui, "Cancel");
  end_row(ui);
  // A refused save keeps the form open with the reason on the error line.
  if (save) store_product_form(s, db);
  // Cancel leaves the typed values in s.form; the next open replaces them, and has_unsaved_product
  // reads false once the view is the list.
  if (cancel) {
    s.view = ProductsView::List;
    s.clear_status();
    reload_products(s, db);
  }
}

}  // namespace qv
