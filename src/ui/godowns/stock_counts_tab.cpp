// The "Stock counts" tab of the Godowns screen: the list of counts and the count editor.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "db/stock.h"
#include "db/stock_counts.h"
#include "platform/dates.h"
#include "ui/godowns/godowns.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// This is the upper bound of the counted-quantity field; the same field refuses values below 0.
constexpr double kMaxCount = 1'000'000'000.0;
constexpr float kListMaxHeight = 360.0f;
constexpr float kLinesMaxHeight = 320.0f;
constexpr float kMinAreaHeight = 120.0f;
// The custom action code that list rows use to ask for posting; stock_count_list matches it
// through req.is_custom.
constexpr int kPostRequest = 1;
constexpr Color32 kPostFill = rgb(30, 120, 70);
constexpr Color32 kShortDark = rgb(200, 60, 40);
constexpr Color32 kShortLight = rgb(176, 45, 54);
constexpr Color32 kOverDark = rgb(30, 140, 60);
constexpr Color32 kOverLight = rgb(24, 112, 70);

// Only the exact status kAdjustmentPosted counts as posted; any other status leaves the count
// editable here.
bool is_posted(const StockAdjustment& a) { return a.status == kAdjustmentPosted; }

// Returns true only when some listed godown has this id. An id that is not in the list, such as
// one no longer present, gives false.
bool listed(const std::vector<Warehouse>& warehouses, Id id) {
  return std::any_of(warehouses.begin(), warehouses.end(), [id](const Warehouse& w) { return w.id == id; });
}

// Uses the vertical room left in the window, clamped between 120 and at_most. For example, 500
// free with a 360 cap gives 360, while 80 free still gives 120 and the area scrolls.
float area_height(float at_most) { return std::clamp(ImGui::GetContentRegionAvail().y, kMinAreaHeight, at_most); }

// ---- List ---------------------------------------------------------------------------------

void count_row(Ui& ui, const StockAdjustment& a, std::size_t i, RowRequest& req) {
  // The cells follow the list headings: Date, Godown, Status, Notes, then an unlabelled cell for
  // the buttons.
  text_cell(ui, ymd(a.adj_date));
  text_cell(ui, a.warehouse_name);
  text_cell(ui, a.status);
  // An empty note shows a dash so the cell doesn't look unfilled.
  text_cell(ui, a.notes.empty() ? std::string("—") : a.notes);
  next_cell();
  begin_row(ui);
  // Buttons only record the request in req; stock_count_list acts on it after the whole grid and
  // its scroll areas are closed.
  if (small_button(ui, "Open")) req.ask(RowAction::Edit, i, a.id);
  // A posted count can only be opened; Post and Del appear on drafts alone.
  if (!is_posted(a)) {
    if (small_button(ui, "Post")) req.ask(RowAction::Custom, i, a.id, kPostRequest);
    if (small_button(ui, "Del")) req.ask(RowAction::Remove, i, a.id);
  }
  end_row(ui);
}

// Loads the stored count fresh from the database by id. On failure the reason goes to the error
// line and the editor stays closed.
void open_count(GodownsScreen& s, Db& db, Id id) {
  auto count = get_adjustment(db, id);
  if (!count) {
    s.error = count.error();
    return;
  }
  s.adjustment_form = std::move(*count);
  // This snapshot is what has_unsaved_count compares against; it is taken after the move, so both
  // hold the loaded count.
  s.count_as_opened = s.adjustment_form;
  s.editor_open = true;
}

void post_listed_count(GodownsScreen& s, Db& db, Id id) {
  // A draft stored with two lines of one product is refused, as the editor refuses it.
  auto count = get_adjustment(db, id);
  if (!count) {
    s.error = count.error();
    return;
  }
  if (auto twice = duplicate_count_line(*count)) {
    s.error = *twice;
    return;
  }
  // Posting works on the stored record by id, after the same duplicate check the editor uses.
  if (auto done = post_adjustment(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Stock count posted — inventory updated.");
  // Reloads the screen's data so the list shows the new status.
  reload_godowns(s, db);
}

void delete_listed_count(GodownsScreen& s, Db& db, Id id) {
  if (auto done = delete_adjustment(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Draft deleted.");
  reload_godowns(s, db);
}

// ---- Editor -------------------------------------------------------------------------------

Color32 variance_color(const Ui& ui, double variance) {
  // Differences under 0.001 either way use the ordinary text colour. A negative difference (fewer
  // counted than book) gets the shortage colour and a positive one the excess colour, each with a
  // dark-theme and a light-theme shade.
  if (std::abs(variance) < 0.001) return palette(ui.dark).text;
  if (variance < 0) return ui.dark ? kShortDark : kShortLight;
  return ui.dark ? kOverDark : kOverLight;
}

void count_product_picker(Ui& ui, const std::vector<Product>& products, Id current, std::size_t line,
                          PendingPick& pending) {
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    // Scoping by index keeps two products with the same name from sharing an ImGui id.
    ImGui::PushID(static_cast<int>(i));
    // The pick is not applied here: it goes to pending, and pick_count_product checks it once the
    // whole grid is drawn.
    if (selectable(ui, p.name, p.id == current)) pending = std::make_pair(line, p.id);
    ImGui::PopID();
  }
}

void count_line_row(GodownsScreen& s, Ui& ui, std::size_t n, RowRequest& req, PendingPick& pending) {
  StockAdjustmentLine& l = s.adjustment_form.lines[n];
  const bool posted = is_posted(s.adjustment_form);
  // The row index makes widget ids such as "adj_p_3" and "adj_c_3" unique per line.
  const std::string pos = std::to_string(n);
  if (posted) {
    text_cell(ui, l.description);
  } else {
    next_cell();
    // The combo shows the line's description once a product id is set, else "— Pick —".
    if (begin_combo(ui, "adj_p_" + pos, l.product_id != 0 ? l.description : std::string("— Pick —"), 180)) {
      count_product_picker(ui, s.products, l.product_id, n, pending);
      end_combo(ui);
    }
  }
  text_cell(ui, l.unit);
  text_cell(ui, quantity_text(l.book_qty));
  next_cell();
  // The counted quantity is a field on drafts and a label on posted counts, kept within 0 to
  // kMaxCount and shown with three decimals.
  number_or_label(ui, "adj_c_" + pos, l.counted_qty,
                  {.min = 0, .max = kMaxCount, .speed = 0.5f, .format = "%.3f", .width = 110}, posted);
  const double variance = count_variance(l);
  text_cell(ui, styled(format_value("%+.3f", variance)).colored(variance_color(ui, variance)));
  next_cell();
  if (posted) {
    // Posted lines get no remove button; an empty text fills the last cell instead.
    text(ui, "");
  } else if (delete_icon_button(ui, "Remove product line")) {
    req.ask(RowAction::Remove, n, l.id);
  }
}

// Replaces every existing line, typed counts included, with one line per product at its book
// quantity. On failure the error is shown and the lines stay as they were.
void load_all_products(GodownsScreen& s, Db& db) {
  auto lines = stock_count_lines_from_products(s, db);
  if (!lines) {
    s.error = lines.error();
    return;
  }
  s.adjustment_form.lines = std::move(*lines);
}

// Appends a line with unit "Nos" and otherwise default fields; its product is picked later through
// the row's combo.
void add_blank_line(GodownsScreen& s) {
  StockAdjustmentLine line;
  line.unit = "Nos";
  s.adjustment_form.lines.push_back(std::move(line));
}

// Stores the form as a draft; false (with the message shown) when refused.
bool save_count_form(GodownsScreen& s, Db& db) {
  // The duplicate check runs before any database write, so a refused form leaves the stored draft
  // unchanged.
  if (auto twice = duplicate_count_line(s.adjustment_form)) {
    s.error = *twice;
    return false;
  }
  if (auto saved = save_adjustment(db, s.adjustment_form); !saved) {
    s.error = saved.error();
    return false;
  }
  return true;
}

void show_count_editor(GodownsScreen& s, Ui& ui, Db& db) {
  StockAdjustment& f = s.adjustment_form;
  // An id of 0 marks a count that has not been stored yet.
  section_heading(ui, f.id == 0 ? "New stock count" : "Stock count");
  begin_hscroll(ui, "stock_adjustment_details");
  stock_count_header(s, ui, db);
  end_hscroll(ui);
  space(ui, 8);
  if (!is_posted(f)) {
    begin_row(ui);
    // Clicks are read into locals and acted on after end_row, so the lines change only once the
    // button row is closed.
    const bool load_all = button(ui, "Load all products (book qty)");
    const bool add_line = button(ui, "+ Product line");
    end_row(ui);
    if (load_all) load_all_products(s, db);
    if (add_line) add_blank_line(s);
  }
  stock_count_lines(s, ui, db);
  space(ui, 10);
  stock_count_actions(s, ui, db);
}

void show_count_list(GodownsScreen& s, Ui& ui, Db& db) {
  section_heading(ui, "Stock count / adjustment vouchers");
  weak_text(ui, "Enter physical counted qty per product. Posting applies variance (counted − book) to the godown.");
  if (primary_button(ui, "+ New stock count")) {
    // A new count starts on the godown selected on the screen. Its snapshot is taken at once, so
    // an untouched new count is not reported as unsaved.
    s.adjustment_form = StockAdjustment::make();
    s.adjustment_form.warehouse_id = s.selected_warehouse;
    s.count_as_opened = s.adjustment_form;
    s.editor_open = true;
  }
  stock_count_list(s, ui, db);
}

}  // namespace

// Rounds counted minus book to three decimals, with halves rounded away from zero. For example,
// book 10 and counted 7.2345 give −2765.5 thousandths, which rounds to −2766, so the result is
// −2.766.
double count_variance(const StockAdjustmentLine& line) {
  // "+ 0.0" keeps a rounded-away difference from showing as "-0.000".
  return std::round((line.counted_qty - line.book_qty) * 1000.0) / 1000.0 + 0.0;
}

std::optional<std::string> duplicate_count_line(const StockAdjustment& count) {
  for (std::size_t i = 0; i < count.lines.size(); ++i) {
    const StockAdjustmentLine& l = count.lines[i];
    if (l.product_id <= 0) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (count.lines[j].product_id == l.product_id)
        return l.description + " is already on line " + std::to_string(j + 1) + " of this count.";
    }
  }
  return std::nullopt;
}

// Maps each product id to its quantity in the godown; QV_TRY returns a failed read at once. If a
// product appears twice, emplace keeps the first quantity.
Result<std::unordered_map<Id, double>> book_quantities(Db& db, Id warehouse_id) {
  QV_TRY(rows, warehouse_stock_list(db, warehouse_id));
  std::unordered_map<Id, double> out;
  out.reserve(rows.size());
  for (const StockRow& r : rows) out.emplace(r.product_id, r.qty);
  return out;
}

Result<std::vector<StockAdjustmentLine>> stock_count_lines_from_products(const GodownsScreen& s, Db& db) {
  // Book quantities of "—" would all read 0, and posting such a count unchanged would empty
  // the warehouse the save then picks.
  if (!listed(s.warehouses, s.adjustment_form.warehouse_id)) return fail("Select a godown for this count first.");
  QV_TRY(books, book_quantities(db, s.adjustment_form.warehouse_id));
  std::vector<StockAdjustmentLine> lines;
  lines.reserve(s.products.size());
  for (const Product& p : s.products) {
    StockAdjustmentLine l;
    l.product_id = p.id;
    l.description = p.name;
    l.unit = p.unit;
    auto found = books.find(p.id);
    // Counted starts equal to book, so the variance reads 0 until the user changes it. Products
    // missing from the godown's stock list get 0.
    l.book_qty = l.counted_qty = found == books.end() ? 0.0 : found->second;
    lines.push_back(std::move(l));
  }
  return lines;
}

// The pick was captured earlier in the frame, so this checks that the line still exists and the
// product is still in s.products. It then refuses a product already on another line, numbered from
// 1. Picking the same product again on the same line is allowed.
Result<void> pick_count_product(GodownsScreen& s, Db& db, std::size_t line, Id product_id) {
  auto& lines = s.adjustment_form.lines;
  if (line >= lines.size()) return fail("That line is no longer on the count.");
  auto product = std::find_if(s.products.begin(), s.products.end(), [&](const Product& p) { return p.id == product_id; });
  if (product == s.products.end()) return fail("Product no longer exists.");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != line && lines[i].product_id == product_id)
      return fail(product->name + " is already on line " + std::to_string(i + 1) + " of this count.");
  }
  StockAdjustmentLine& l = lines[line];
  l.product_id = product->id;
  l.description = product->name;
  l.unit = product->unit;
  // Picking resets counted to the book quantity, dropping any count typed before.
  l.book_qty = l.counted_qty = warehouse_qty(db, s.adjustment_form.warehouse_id, product->id);
  return {};
}

void stock_count_list(GodownsScreen& s, Ui& ui, Db& db) {
  const ListPage page{
      .grid_id = "adj_list",
      .heads = {"Date", "Godown", "Status", "Notes", ""},
  };
  begin_vscroll(ui, "stock_adjustment_rows", area_height(kListMaxHeight));
  begin_hscroll(ui, "stock_adjustment_list");
  const RowRequest req = list_grid(ui, page, vector_source(s.adjustments, count_row));
  end_hscroll(ui);
  if (s.adjustments.empty()) text(ui, "No stock counts yet.");
  end_vscroll(ui);
  // Each request is handled only after both scroll areas are closed; posting and deleting reload
  // the screen's data.
  if (req.is(RowAction::Edit)) open_count(s, db, req.id);
  if (req.is_custom(kPostRequest)) post_listed_count(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_count(s, db, req.id);
}

void stock_count_header(GodownsScreen& s, Ui& ui, Db& db) {
  StockAdjustment& f = s.adjustment_form;
  const bool posted = is_posted(f);
  begin_row(ui);
  text(ui, "Date");
  // A posted count shows date, godown and notes as plain text; a draft gets editable fields.
  if (posted)
    text(ui, ymd(f.adj_date));
  else
    date_field(ui, "adj_date", f.adj_date, 110);
  text(ui, "Godown");
  if (posted) {
    text(ui, f.warehouse_name);
  } else if (begin_combo(ui, "adj_wh", warehouse_name_of(s.warehouses, f.warehouse_id), 160)) {
    stock_count_warehouse_picker(s, ui, db);
    end_combo(ui);
  }
  text(ui, "Notes");
  FieldOptions notes;
  notes.width = 200;
  field_or_label(ui, "adj_notes", f.notes, notes, posted);
  strong_text(ui, f.status);
  end_row(ui);
}

void stock_count_warehouse_picker(GodownsScreen& s, Ui& ui, Db& db) {
  StockAdjustment& f = s.adjustment_form;
  Id chosen = f.warehouse_id;
  godown_picker(ui, s.warehouses, chosen);
  // Reopening the picker without a change leaves the lines' book quantities alone.
  if (chosen == f.warehouse_id) return;
  f.warehouse_id = chosen;
  // A book that cannot be read shows as 0; posting reads every book again.
  auto books = book_quantities(db, chosen);
  // The loop still runs on failure, setting every picked line's book quantity to 0.
  if (!books) s.error = books.error();
  for (StockAdjustmentLine& l : f.lines) {
    if (l.product_id <= 0) continue;
    double book = 0;
    if (books) {
      if (auto found = books->find(l.product_id); found != books->end()) book = found->second;
    }
    // Only the book quantity changes; counted stays as typed, so the variance shifts with the
    // godown.
    l.book_qty = book;
  }
}

void stock_count_lines(GodownsScreen& s, Ui& ui, Db& db) {
  const ListPage page{
      .grid_id = "adj_items",
      .heads = {"Product", "Unit", "Book", "Counted", "Variance", ""},
      .row_height = kMinInteractHeight,
  };
  // The row callback fills pending while list_grid draws; it is read once the grid and its scroll
  // areas are done.
  PendingPick pending;
  // The row count is read from the form each time, and each row gets its index n.
  const ListSource rows{
      [&s] { return s.adjustment_form.lines.size(); },
      [&s, &pending](Ui& u, std::size_t n, RowRequest& req) { count_line_row(s, u, n, req, pending); },
  };
  begin_vscroll(ui, "stock_adjustment_lines", area_height(kLinesMaxHeight));
  begin_hscroll(ui, "stock_adjustment_line_items");
  const RowRequest req = list_grid(ui, page, rows);
  end_hscroll(ui);
  end_vscroll(ui);
  if (pending) {
    if (auto picked = pick_count_product(s, db, pending->first, pending->second); !picked) s.error = picked.error();
  }
  auto& lines = s.adjustment_form.lines;
  // The bound check skips a remove whose row index is no longer within the lines.
  if (req.is(RowAction::Remove) && req.row < lines.size()) lines.erase(lines.begin() + static_cast<long>(req.row));
}

void stock_count_actions(GodownsScreen& s, Ui& ui, Db& db) {
  StockAdjustment& f = s.adjustment_form;
  const bool draft = !is_posted(f);
  begin_row(ui);
  // With short-circuiting, a posted count never draws "Save draft" or "Post adjustment" at all.
  const bool save = draft && primary_button(ui, "Save draft");
  ButtonOptions post_look;
  post_look.strong = true;
  post_look.fill = kPostFill;
  if (!ui.dark) post_look.text_color = kWhite;
  // Post appears only for a stored draft (nonzero id); it saves the form first, so unsaved edits
  // are posted along with it.
  const bool post = draft && f.id != 0 && button(ui, "Post adjustment", post_look);
  const bool back = button(ui, "Back");
  end_row(ui);
  if (save) {
    (void)save_stock_count_draft(s, db);
  } else if (post) {
    // The save runs first so the posted record matches the editor; a refused save posts nothing. A
    // failed post leaves the draft saved and the editor open.
    if (!save_count_form(s, db)) return;
    if (auto done = post_adjustment(db, f.id); !done) {
      s.error = done.error();
      return;
    }
    s.set_flash("Posted — stock updated.");
    reload_godowns(s, db);
    s.editor_open = false;
  } else if (back) {
    // Back closes the editor without asking; any unsaved edits are dropped from view once the list
    // reloads.
    s.editor_open = false;
    reload_godowns(s, db);
  }
}

// After a successful save the snapshot is refreshed, so the form no longer counts as unsaved; then
// the list reloads and the editor closes.
bool save_stock_count_draft(GodownsScreen& s, Db& db) {
  if (!save_count_form(s, db)) return false;
  s.set_flash("Draft saved.");
  s.count_as_opened = s.adjustment_form;
  reload_godowns(s, db);
  s.editor_open = false;
  return true;
}

// Only an open draft whose form differs from its snapshot counts as unsaved; a posted count never
// does.
bool has_unsaved_count(const GodownsScreen& s) {
  return s.editor_open && !is_posted(s.adjustment_form) && s.adjustment_form != s.count_as_opened;
}

std::string unsaved_count_name(const GodownsScreen& s) {
  // A stored count is named by the date it had when opened, not by an edited date.
  return s.adjustment_form.id == 0 ? "new stock count" : "stock count of " + ymd(s.count_as_opened.adj_date);
}

// editor_open decides each frame whether the editor or the list is drawn.
void show_stock_counts(GodownsScreen& s, Ui& ui, Db& db) {
  if (s.editor_open)
    show_count_editor(s, ui, db);
  else
    show_count_list(s, ui, db);
}

}  // namespace qv
