#pragma once
// The categories view of the Products & Services screen: a small form for one category with
// its parent, and the list of every category with its level and parent. Products are grouped
// in two levels: top-level categories and sub-categories under one top-level parent.
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/product.h"
#include "ui/kit/ui.h"
#include "ui/products/products.h"

namespace qv {

// The per-frame body of the view.
void show_categories(ProductsScreen& s, Ui& ui, Db& db);
// The button row under the form: "Save category", "Clear form", "Back to products".
void category_form(ProductsScreen& s, Db& db, Ui& ui);
// What "Save category" does: stores the draft; on success "Category saved.", the error line
// emptied, the draft emptied and the categories re-read. A draft whose category was deleted
// meanwhile is refused with "Category no longer exists." and becomes a new one (id 0) with its
// name and parent kept, so a second save stores it afresh. True when stored.
bool store_category_draft(ProductsScreen& s, Db& db);

// Whether the categories view is shown with a draft that differs from the one it started
// from (empty, or the category "Edit" copied in).
[[nodiscard]] bool has_unsaved_category(const ProductsScreen& s);
// The close prompt's name for it: "category Fasteners", "new category".
[[nodiscard]] std::string unsaved_category_name(const ProductsScreen& s);

// The drop-down of the parent picker: "— Top level —", then every top-level category except
// the draft itself.
void parent_category_picker(Ui& ui, const std::vector<Category>& categories, Category& draft);
// The picker's closed text: "— Top level —" for parent 0, the parent's name when it is a
// top-level category, else "—".
[[nodiscard]] std::string parent_picker_text(const std::vector<Category>& categories, Id parent_id);
// The list's "Parent" column: "—" at the top level, the parent's name, or "?" when no
// category has the parent id.
[[nodiscard]] std::string parent_cell_text(const std::vector<Category>& categories, Id parent_id);

}  // namespace qv
