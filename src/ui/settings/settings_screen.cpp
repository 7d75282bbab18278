/*
 * Holds the settings screen: its state, the page drawn each frame, and the read, reload, check and
 * save steps behind its buttons. show_settings prepares the logo texture, then settings_body lays
 * out the sections top to bottom, and each one edits s.form directly. The form is compared with
 * form_as_read to find unsaved work. Reading, reloading and saving reset that copy, while
 * follow_stored_counters moves only the counters into it. Saving goes through check_settings_form
 * and store_settings_form, which normalises the form, writes it with the per-counter edit flags
 * and then clears them.
 */
#include "ui/settings/settings_screen.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "db/business_store.h"
#include "db/database.h"
#include "models/gstin.h"
#include "models/invoice_template.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/kit/kit.h"
#include "models/gstin.h"
#include "ui/settings/settings_backup.h"
#include "ui/settings/settings_logo.h"
#include "ui/settings/settings_numbering.h"

namespace qv {
namespace {

// Texts for the error and success lines; kNotRead is also the tooltip of the disabled save button.
constexpr const char* kNameRequired = "Business name is required.";
constexpr const char* kDateFormat = "Use dates as YYYY-MM-DD.";
constexpr const char* kNotRead = "The stored settings could not be read; press Reload before saving.";
constexpr const char* kSaved = "Settings saved.";
const ImVec2 kFormSpacing{16, 8};

// With the empty default hint, the field shows no placeholder.
void line_field(Ui& ui, const char* caption, const char* id, std::string& value, float width, const char* hint = "") {
  FieldOptions o;
  o.width = width;
  o.hint = hint;
  text_row(ui, caption, id, value, o);
}

// The height of a multiline field that shows `rows` lines of text; the declaration uses three.
float rows_height(int rows) {
  return ImGui::GetTextLineHeight() * static_cast<float>(rows) + ImGui::GetStyle().FramePadding.y * 2;
}

void business_form_rows(Ui& ui, BusinessProfile& f) {
  line_field(ui, "Business name *", "biz_name", f.name, 360, "Legal / trade name");
  line_field(ui, "GSTIN", "biz_gstin", f.gstin, 220, "15-character GSTIN");
  two_line_row(ui, "Address", "biz_address", f.address, 360);
  line_field(ui, "City", "biz_city", f.city, 220);
  form_row(ui, "State (seller)");
  // The combo writes the state code and name together, so the two stay paired.
  state_combo(ui, "biz_state", f.state_code, f.state_name);
  line_field(ui, "Pincode", "biz_pincode", f.pincode, 120);
  line_field(ui, "Phone", "biz_phone", f.phone, 220);
  line_field(ui, "Email", "biz_email", f.email, 360);
  line_field(ui, "PAN", "biz_pan", f.pan, 160, "AAAAA9999A");
}

// Ties a caption to the text stored in the profile and to the layout that text selects.
struct TemplateChoice {
  const char* label;
  const char* stored;
  InvoiceTemplate layout;
};
constexpr TemplateChoice kTemplateChoices[] = {
    {"Modern", "modern", InvoiceTemplate::Modern},
    {"Classic (tax invoice)", "classic", InvoiceTemplate::Classic},
    {"Compact", "compact", InvoiceTemplate::Compact},
};

// A click changes only the form; "Save Settings" stores it.
void template_choice(Ui& ui, BusinessProfile& f) {
  // The highlighted entry is the layout choose_invoice_template derives from the form, not a
  // direct match on the stored text.
  const InvoiceTemplate current = choose_invoice_template(f);
  for (const TemplateChoice& c : kTemplateChoices) {
    // As wide as its caption: a selectable without a width would take the whole row.
    const float width = ImGui::CalcTextSize(c.label).x + ImGui::GetStyle().FramePadding.x * 2;
    if (selectable(ui, c.label, current == c.layout, width)) f.invoice_template = c.stored;
  }
}

void bank_form_rows(Ui& ui, BusinessProfile& f) {
  line_field(ui, "Bank name", "biz_bank_name", f.bank_name, 280);
  line_field(ui, "Account number", "biz_bank_account", f.bank_account, 220);
  line_field(ui, "IFSC", "biz_bank_ifsc", f.bank_ifsc, 160);
}

// The rows run, and end_form is called, only when begin_form opened the grid.
template <class Rows>
void form_grid(const char* id, Rows&& rows) {
  if (begin_form(id, kFormSpacing)) {
    rows();
    end_form();
  }
}

// The strong button of a form: the accent with white text in the light theme, the theme's
// idle button in the dark one.
ButtonOptions save_look(const Ui& ui, bool enabled) {
  ButtonOptions o;
  o.strong = true;
  o.min_size = ImVec2(140, 30);
  o.enabled = enabled;
  // In the dark theme the button keeps the theme's own colours.
  if (!ui.dark) {
    o.fill = kAccent;
    o.text_color = kWhite;
  }
  // The button is disabled only while no profile has been read, and the tooltip says why.
  if (!enabled) o.tooltip = kNotRead;
  return o;
}

void save_settings_bar(SettingsScreen& s, Ui& ui, Db& db) {
  begin_row(ui);
  // Both buttons are drawn and the row closed before either acts, so the form changes only after
  // the row is laid out.
  const bool save = button(ui, "Save Settings", save_look(ui, s.profile_read));
  const bool reload = button(ui, "Reload");
  end_row(ui);
  // The result is dropped because save_settings has already put the outcome on the error or
  // success line.
  if (save) (void)save_settings(s, db);
  if (reload) {
    reload_settings(s, db);
    // reload_settings leaves the success line alone, so it is emptied here and an old "Settings
    // saved." does not stay after a reload.
    s.flash.clear();
  }
}

void settings_body(SettingsScreen& s, Ui& ui, Db& db) {
  BusinessProfile& f = s.form;
  section_heading(ui, "Company logo");
  small_weak_text(ui, "Shown on printed tax invoices (PNG or JPEG recommended).");
  space(ui, 6);
  RowOptions logo_row;
  logo_row.spacing = 12;
  begin_row(ui, logo_row);
  logo_panel(s, ui, db);
  end_row(ui);

  space(ui, 16);
  section_heading(ui, "Company details");
  // The lambda captures by reference and runs only inside an opened grid.
  form_grid("biz_form", [&] { business_form_rows(ui, f); });

  space(ui, 12);
  section_heading(ui, "Invoice PDF template");
  small_weak_text(ui,
                  "Classic (default) matches traditional Indian tax-invoice stationery. Modern is a clean layout. "
                  "Compact fits more lines.");
  space(ui, 4);
  begin_row(ui);
  template_choice(ui, f);
  end_row(ui);

  space(ui, 6);
  text(ui, "Declaration (classic layout; leave empty for default GST wording)");
  FieldOptions declaration;
  declaration.hint = "Optional custom declaration under bank details";
  multiline_field(ui, "biz_declaration", f.invoice_declaration, ImVec2(520, rows_height(3)), declaration);

  space(ui, 12);
  section_heading(ui, "Bank details (shown on invoices)");
  form_grid("bank_form", [&] { bank_form_rows(ui, f); });

  space(ui, 12);
  section_heading(ui, "Document numbering");
  // The edit flags go to the numbering form so that typed counters are marked for the save.
  form_grid("inv_num_form", [&] { numbering_form(ui, f, s.counters_edited); });
  small_weak_text(ui,
                  "Opening cash/bank apply from the as-of date. Cash book opening = bases + movements from as-of "
                  "until From date.");

  space(ui, 16);
  payment_terms_section(ui, f);

  space(ui, 16);
  // The save bar comes after every section that only edits the form and before backup, which acts
  // on the database at once.
  save_settings_bar(s, ui, db);

  space(ui, 16);
  section_heading(ui, "Backup & restore");
  small_weak_text(ui, "Backup creates a full SQLite snapshot. Restore replaces your current data — use carefully.");
  space(ui, 6);
  backup_restore_panel(s, ui, db);

  space(ui, 20);
  label(ui, styled("GST notes: Intra-state supplies split tax into CGST + SGST. Inter-state supplies use IGST. Tax "
                   "type is chosen automatically from seller state (here) vs customer state.")
                .small()
                .make_weak()
                .wrapped());
}

}  // namespace

// The database path text is read once, here.
SettingsScreen::SettingsScreen(Db& db) : database_path(database_path_text()) {
  auto business = get_business(db);
  if (!business) {
    // On failure the form keeps the built-in profile and profile_read stays false.
    error = business.error();
    return;
  }
  form = std::move(*business);
  // A fresh screen starts with no unsaved settings, because both copies are equal.
  form_as_read = form;
  profile_read = true;
}

void reload_settings(SettingsScreen& s, Db& db) {
  auto business = get_business(db);
  if (!business) {
    s.error = business.error();
    return;
  }
  s.form = std::move(*business);
  s.form_as_read = s.form;
  // The edit flags, the pending restore and the error are dropped along with the old form.
  s.counters_edited = {};
  s.error.clear();
  s.profile_read = true;
  s.restore_choice.reset();
  // The path is cleared with the texture so that refresh_logo_texture tries again even when the
  // logo path is unchanged.
  s.logo_texture.reset();
  s.logo_texture_path.clear();
}

void follow_stored_counters(SettingsScreen& s, Db& db) {
  // Before a read, the form holds only the built-in profile and there is nothing to follow.
  if (!s.profile_read) return;
  auto business = get_business(db);
  if (!business) {
    s.error = business.error();
    return;
  }
  // Each index from 0 to kSeriesCount - 1 is cast to its DocumentSeries.
  for (std::size_t i = 0; i < kSeriesCount; ++i) {
    const auto series = static_cast<DocumentSeries>(i);
    const std::int64_t stored = series_counter(*business, series);
    // What the book holds is the baseline of every counter, typed or not: a typed one counts as
    // unsaved while it differs from what a save would replace.
    series_counter(s.form_as_read, series) = stored;
    // If a sale elsewhere moved the stored invoice counter from 12 to 13, an untouched field now
    // shows 13, while a typed 50 stays 50 and counts as unsaved against 13.
    if (!s.counters_edited[i]) series_counter(s.form, series) = stored;
  }
}

void show_settings(SettingsScreen& s, Ui& ui, Db& db) {
  page_header(ui, "Business profile & settings");
  show_untimed_status_lines(ui, s.error, s.flash);
  small_weak_text(ui, "SQLite database: " + s.database_path);
  space(ui, 8);
  // The texture is refreshed before the scroll area, so the logo panel draws with it this frame.
  refresh_logo_texture(s, ui);
  begin_vscroll(ui, "settings_scroll");
  settings_body(s, ui, db);
  end_vscroll(ui);
}

Result<void> check_settings_form(const SettingsScreen& s) {
  // The read check comes first, so a failed read blocks every save whatever the form holds.
  if (!s.profile_read) return fail(kNotRead);
  if (is_blank(s.form.name)) return fail(kNameRequired);
  // QV_CHECK returns normalized_gstin's error, such as a wrong length.
  QV_CHECK(normalized_gstin(s.form.gstin));
  if (!is_blank(s.form.opening_as_of) && !parse_ymd(s.form.opening_as_of)) return fail(kDateFormat);
  return {};
}

Result<void> store_settings_form(SettingsScreen& s, Db& db) {
  QV_CHECK(check_settings_form(s));
  BusinessProfile& f = s.form;
  // check_settings_form already ran normalized_gstin on this same text, so it holds a value here.
  f.gstin = *normalized_gstin(f.gstin);
  f.name = trim(f.name);
  if (is_blank(f.invoice_prefix)) f.invoice_prefix = "INV";
  // A date made only of spaces is stored as empty.
  if (is_blank(f.opening_as_of)) f.opening_as_of.clear();
  // On failure QV_CHECK returns here, before the edit flags and the baseline are touched.
  QV_CHECK(save_business_keeping_counters(db, f, s.counters_edited));
  s.counters_edited = {};
  // The stored form becomes the baseline, so has_unsaved_settings is false right after a save.
  s.form_as_read = f;
  return {};
}

bool save_settings(SettingsScreen& s, Db& db) {
  if (auto saved = store_settings_form(s, db); !saved) {
    s.error = saved.error();
    return false;
  }
  s.flash = kSaved;
  s.error.clear();
  return true;
}

// The profile_read check keeps the built-in profile from ever counting as unsaved.
bool has_unsaved_settings(const SettingsScreen& s) { return s.profile_read && s.form != s.form_as_read; }

}  // namespace qv
