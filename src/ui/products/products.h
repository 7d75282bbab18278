#pragma once
// The Products & Services screen: the catalogue of goods, raw materials and services that
// every document line picks from. Three views share one state: the searchable product list,
// the product form (new or edit) and the categories view (ui/products/categories.h).
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/product.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

enum class ProductsView { List, ProductForm, Categories };

// One per application, for its whole life: a half-edited form survives a visit to another
// screen. Apart from the form being edited it holds only what the database also holds.
struct ProductsScreen : StatusLines {
  // An empty list view over a new product; reads nothing.
  ProductsScreen() = default;
  // The same, then the products and the categories are read; a failed read leaves its text on
  // the error line and the list empty.
  explicit ProductsScreen(Db& db);

  Product form = Product::make();    // id 0 = not saved yet
  std::string search;                // as typed
  std::vector<Product> list;         // the products matching `search`, by name
  std::vector<Category> categories;  // every category: top level first, then by parent
  Category category_draft;           // the categories view's form; id 0 = new, parent 0 = top level
  ProductsView view = ProductsView::List;
  // Whether the user edited "Stock qty" since the form was opened. A save without an edit keeps
  // the stock the movements have made since, instead of writing the old figure back; an edit is
  // applied even when the figure typed equals the one shown on opening.
  bool stock_edited = false;
  // The product form and the category draft as they were opened, cleared or last stored:
  // what differs from them is typed work nobody saved.
  Product form_as_opened = Product::make();
  Category category_as_opened;
};

// Re-reads the list with the search as typed: on success the rows are replaced and the error
// line emptied; on failure the old rows stay and the error shows.
void reload_products(ProductsScreen& s, Db& db);
// Re-reads the categories: on success they are replaced (the error line is not touched); on
// failure the old ones stay and the error shows.
void reload_categories(ProductsScreen& s, Db& db);

// The per-frame body: the list, the product form or the categories view. A view change asked
// for during a frame shows from the next one.
void show_products(ProductsScreen& s, Ui& ui, Db& db);
// The "Save" and "Cancel" row under the product form, with what they do.
void save_product_form(ProductsScreen& s, Db& db, Ui& ui);
// What "Save" does: refuses a blank name ("Product name is required.") before the database is
// touched, stores the trimmed name with the service flag from the type, and returns to the
// list with "Product saved."; a refusal of the store shows on the error line, the form open.
// True when stored.
bool store_product_form(ProductsScreen& s, Db& db);

// Whether the product form is open with a field that differs from what it was opened with.
[[nodiscard]] bool has_unsaved_product(const ProductsScreen& s);
// The close prompt's name for it: "product Hex bolt M8", "new product".
[[nodiscard]] std::string unsaved_product_name(const ProductsScreen& s);

// The list's "Stock / Reorder" text: "—" for a service; "{:.2} / {:.2} ⚠" when low on stock;
// both figures when a reorder level is set; else the stock alone.
[[nodiscard]] std::string stock_cell_text(const Product& p);
// True for goods and raw material with a reorder level above 0 and stock at or below it.
[[nodiscard]] bool low_on_stock(const Product& p);

}  // namespace qv
