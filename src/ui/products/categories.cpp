/*
 * Draws the products screen's categories view: a form that edits category_draft, its buttons, and
 * a list of every loaded category. Saving and deleting go through the database, then the
 * categories are read again. Categories have two levels, so the parent picker offers only
 * top-level ones. category_as_opened holds the draft as it was last loaded, saved or cleared, and
 * has_unsaved_category compares the two while this view is shown.
 */
#include "ui/products/categories.h"

#include <imgui.h>


#include "db/products.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr const char* kTopLevel = "— Top level —";
constexpr const char* kVanished = "Category no longer exists.";

// This is a linear search that returns nullptr when no loaded category has the id.
const Category* find_category(const std::vector<Category>& all, Id id) {
  for (const Category& c : all) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

void category_form_rows(ProductsScreen& s, Ui& ui) {
  FieldOptions name;
  name.width = 240;
  name.hint = "e.g. Electronics";
  text_row(ui, "Name *", "cat_name", s.category_draft.name, name);

  picker_row(ui, "Parent", "cat_parent", parent_picker_text(s.categories, s.category_draft.parent_id),
             [&](Ui& pick) { parent_category_picker(pick, s.categories, s.category_draft); }, 240);
}

void category_form_grid(ProductsScreen& s, Ui& ui) {
  if (begin_form("cat_form", ImVec2(12, 8))) {
    category_form_rows(s, ui);
    end_form();
  }
}

// Level is decided only by whether parent_id is 0.
void category_row(const ProductsScreen& s, Ui& ui, const Category& c, std::size_t i, RowRequest& req) {
  text_cell(ui, std::to_string(i + 1));
  text_cell(ui, c.name);
  text_cell(ui, c.parent_id != 0 ? "Subcategory" : "Category");
  text_cell(ui, parent_cell_text(s.categories, c.parent_id));
  next_cell();
  edit_delete_actions(ui, "Edit category", "Delete category", i, c.id, req);
}

// The draft is left alone, so a category being edited can be deleted from the list while its form
// stays filled.
void delete_listed_category(ProductsScreen& s, Db& db, Id id) {
  // A refusal names the reason: sub-categories first, then products that use it.
  if (auto done = delete_category(db, id); !done) {
    s.error = done.error();
    return;
  }
  // An older error stays: only a save or "Back to products" empties the error line here.
  s.set_flash("Category deleted.");
  reload_categories(s, db);
}

}  // namespace

// The picker box shows "—" when the parent is not loaded or is itself a subcategory. Neither can
// be picked again.
std::string parent_picker_text(const std::vector<Category>& categories, Id parent_id) {
  if (parent_id == 0) return kTopLevel;
  const Category* parent = find_category(categories, parent_id);
  return parent && parent->parent_id == 0 ? parent->name : "—";
}

std::string parent_cell_text(const std::vector<Category>& categories, Id parent_id) {
  if (parent_id == 0) return "—";
  const Category* parent = find_category(categories, parent_id);
  // "?" marks a parent id that matches no loaded category.
  return parent ? parent->name : "?";
}

void parent_category_picker(Ui& ui, const std::vector<Category>& categories, Category& draft) {
  if (selectable(ui, kTopLevel, draft.parent_id == 0)) draft.parent_id = 0;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const Category& c = categories[i];
    // Only the top level can hold sub-categories, and a category cannot be its own parent.
    if (c.parent_id != 0 || (draft.id != 0 && c.id == draft.id)) continue;
    // Each row gets its own id scope, so two categories with the same name do not share a widget
    // id.
    IdScope row(ui, "parent_" + std::to_string(i));
    if (selectable(ui, c.name, draft.parent_id == c.id)) draft.parent_id = c.id;
  }
}

bool store_category_draft(ProductsScreen& s, Db& db) {
  auto id = save_category(db, s.category_draft);
  if (!id) {
    s.error = id.error();
    // The category went away while it was being edited: the draft now stands for a new one.
    if (id.error() == kVanished) s.category_draft.id = 0;
    return false;
  }
  s.set_flash("Category saved.");
  s.error.clear();
  // The draft and its snapshot are reset together, so the empty form does not count as unsaved.
  s.category_draft = Category{};
  s.category_as_opened = s.category_draft;
  reload_categories(s, db);
  return true;
}

bool has_unsaved_category(const ProductsScreen& s) {
  return s.view == ProductsView::Categories && s.category_draft != s.category_as_opened;
}

std::string unsaved_category_name(const ProductsScreen& s) {
  // A saved category is named from the snapshot, so a renamed draft is still called by the name it
  // was opened with.
  return s.category_draft.id == 0 ? "new category" : "category " + s.category_as_opened.name;
}

void category_form(ProductsScreen& s, Db& db, Ui& ui) {
  begin_row(ui);
  const bool save = primary_button(ui, "Save category");
  const bool clear = button(ui, "Clear form");
  const bool back = button(ui, "Back to products");
  end_row(ui);
  // The clicks are read first and acted on only after end_row, so the button row is always drawn
  // complete.
  if (save) (void)store_category_draft(s, db);
  if (clear) {
    s.category_draft = Category{};
    s.category_as_opened = s.category_draft;
  }
  if (back) {
    s.view = ProductsView::List;
    s.clear_status();
    // Going back empties both status lines and reads the products again before the list view
    // shows.
    reload_products(s, db);
  }
}

void show_categories(ProductsScreen& s, Ui& ui, Db& db) {
  section_heading(ui, "Categories & subcategories");
  show_status_lines(ui, s);
  small_weak_text(ui, "Top-level categories group products. Subcategories sit under a parent.");
  space(ui, 8);

  begin_hscroll(ui, "category_form_fields");
  category_form_grid(s, ui);
  end_hscroll(ui);

  space(ui, 8);
  category_form(s, db, ui);

  space(ui, 12);
  section_heading(ui, "All categories");
  strong_text(ui, "Total categories: " + std::to_string(s.categories.size()));
  space(ui, 8);

  const ListPage list{
      .list_area = "category_list",
      .grid_id = "cat_list",
      .heads = {"S.No.", "Name", "Level", "Parent", "Actions"},
  };
  const ListSource rows = vector_source(s.categories, [&s](Ui& area, const Category& c, std::size_t i,
                                                           RowRequest& req) { category_row(s, area, c, i, req); });
  begin_vscroll(ui, "category_list_scroll", 0, false, true);
  push_id_scope(ui, list.list_area);
  const RowRequest req = list_grid(ui, list, rows);
  pop_id_scope(ui);
  end_vscroll(ui);

  // Draft and snapshot get the same copy, so simply opening a category for editing is not unsaved
  // work.
  if (req.is(RowAction::Edit)) {
    // Edit copies the listed entry; an id no longer listed changes nothing.
    if (const Category* c = find_category(s.categories, req.id)) {
      s.category_draft = *c;
      s.category_as_opened = *c;
    }
  }
  // The delete runs after the list has finished drawing, so the categories are never read again in
  // the middle of the grid.
  if (req.is(RowAction::Remove)) delete_listed_category(s, db, req.id);
}

}  // namespace qv
