// The Business profile & settings screen driven as a user would, over a real database: the
// profile form with its checks, the template choice and the PDF it gives, numbering previews,
// payment terms, the logo with its texture, a profile that cannot be read, and backup and
// restore with the files a restore must refuse.
#include "ui/settings/settings_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/backup.h"
#include "db/business_store.h"
#include "db/database.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/quotations.h"
#include "models/payment_terms.h"
#include "pdf/image_fixtures.h"
#include "pdf_invoice/document_builders.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"
#include "ui/settings/settings_logo.h"
#include "ui/settings/settings_numbering.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// Returns the path, so a file can be written and named in a single const initialisation.
fs::path write_file_at(const fs::path& p, const std::string& content) {
  write_file(p, content);
  return p;
}

// A 2600-pixel-tall display lets every section of the settings page be probed without scrolling.
HarnessOptions tall_display() {
  HarnessOptions o;
  o.display = ImVec2(1280, 2600);  // the whole page at once
  return o;
}

class SettingsScreenTest : public ::testing::Test {
 protected:
  // The texture store's upload function counts its calls in `uploads` and returns a made-up
  // texture id of 100 plus that count (101 for the first). Its release does nothing. The logo
  // tests read the counter to see how often a logo reached the GPU side.
  SettingsScreenTest()
      : h(tall_display()),
        textures([this](const unsigned char*, int w, int hgt) -> Result<Texture> {
          ++uploads;
          return Texture{reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(100 + uploads)), w, hgt};
        },
                 [](const Texture&) {}) {}

  // Every test starts with the screen already opened and one frame drawn.
  void SetUp() override { open_screen(); }

  // Rebuilds the screen from the stored profile and replaces the draw callback. Each frame points
  // ui.textures at the fixture's counting store before drawing, so logo previews upload through
  // it. One frame is drawn so the page can be probed straight away.
  void open_screen() {
    screen = SettingsScreen(h.db());
    h.show([this](Ui& ui) {
      ui.textures = &textures;
      show_settings(screen, ui, h.db());
    });
    h.frame();
  }

  Db& db() { return h.db(); }
  // A failed read is recorded and gives a default profile, so the comparisons that follow fail
  // rather than dereference an error.
  BusinessProfile stored() {
    auto b = get_business(db());
    EXPECT_TRUE(b) << b.error();
    return b ? *b : BusinessProfile{};
  }
  // data_dir's result is dereferenced without a check.
  fs::path data_folder() { return *data_dir(); }
  // Writes a solid-colour three-channel PNG of the given size, so the decoded logo has known
  // dimensions.
  fs::path write_png(const fs::path& p, int w, int hgt) {
    write_file(p, png_bytes(w, hgt, 3, solid_rgb(w, hgt, 10, 120, 200)));
    return p;
  }
  // The entries of the open "def_terms" drop-down.
  std::vector<std::string> offered_terms() {
    const std::string shown = screen.form.default_payment_terms.empty() ? "Net 30" : screen.form.default_payment_terms;
    std::vector<std::string> out;
    const ProbeItem* combo = h.find_id("def_terms");
    if (!combo) {
      ADD_FAILURE() << "no def_terms";
      return out;
    }
    EXPECT_EQ(combo->value, shown);
    if (!h.click(shown)) return out;
    h.frame();
    for (const ProbeItem& i : h.items())
      if (i.kind == "selectable" && i.window.rfind("##Combo", 0) == 0) out.push_back(i.label);
    // A second click on the combo (drawn before its entries) closes it.
    EXPECT_TRUE(h.click_nth(shown, 0));
    EXPECT_FALSE(h.find_id("def_terms")->selected);
    return out;
  }

  // Members are built in declaration order: the harness first, then the counter the texture lambda
  // increments, then the store, and last the screen, which open_screen replaces.
  Harness h;
  int uploads = 0;
  TextureStore textures;
  SettingsScreen screen;
};

TEST_F(SettingsScreenTest, StartsFromTheStoredProfileAndShowsEverySection) {
  // The profile was read, so saving is allowed. With no logo stored there is no "Remove logo"
  // button.
  EXPECT_TRUE(screen.profile_read);
  EXPECT_EQ(screen.error, "");
  EXPECT_TRUE(h.shows("Business profile & settings"));
  // Shows the path of the database in use.
  EXPECT_TRUE(h.shows("SQLite database: " + database_path_text()));
  for (const char* text : {"Company logo", "Company details", "Invoice PDF template", "Bank details (shown on invoices)",
                           "Document numbering", "Payment terms", "Backup & restore", "No logo", "Business name *",
                           "State (seller)", "Sales preview", "Purchase preview", "Opening as-of date",
                           "Default for new invoices", "Save Settings", "Reload", "Create backup",
                           "Restore from file…", "Upload logo…", "27 - Maharashtra"}) {
    EXPECT_TRUE(h.shows(text)) << text;
  }
  EXPECT_EQ(h.find("Remove logo"), nullptr);
  // A new book's terms text is empty: the combo offers the seven built-in terms.
  EXPECT_EQ(screen.form.payment_terms_config, "");
  EXPECT_EQ(offered_terms(), (std::vector<std::string>{"Due on receipt", "Net 7", "Net 15", "Net 30", "Net 45",
                                                        "Net 60", "Net 90"}));
}

TEST_F(SettingsScreenTest, SaveChecksNameGstinAndDateAndNormalisesWhatItStores) {
  struct Case {
    const char* name;
    const char* gstin;
    const char* as_of;
    const char* error;  // "" = saved
    const char* stored_gstin;
  };
  // The first case shows a save trims the name and upper-cases and trims the GSTIN: "
  // 27abcde1234f1z5 " is stored as "27ABCDE1234F1Z5". An empty GSTIN or date is accepted. The
  // refused dates are in the wrong order, name an impossible day, or leave the month and day
  // unpadded.
  const Case cases[] = {
      {"  Shree Traders  ", " 27abcde1234f1z5 ", "", "", "27ABCDE1234F1Z5"},
      {"Shree Traders", "", "2025-04-01", "", ""},
      {"Shree Traders", "27ABCDE1234F1Z", "", "GSTIN must be 15 characters if provided.", nullptr},
      {"Shree Traders", "29ABCDE1234F1Z5", "", "GSTIN state code 29 does not match the state (27 Maharashtra).",
       nullptr},  // the store's refusal: the profile's state is 27 Maharashtra
      {"   ", "27ABCDE1234F1Z", "", "Business name is required.", nullptr},  // the name is tested first
      {"Shree Traders", "", "01-04-2025", "Use dates as YYYY-MM-DD.", nullptr},
      {"Shree Traders", "", "2025-02-30", "Use dates as YYYY-MM-DD.", nullptr},
      {"Shree Traders", "", "2025-4-1", "Use dates as YYYY-MM-DD.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "|" + c.gstin + "|" + c.as_of);
    // Reopened for each case, so every case starts from the stored row rather than the previous
    // case's form.
    open_screen();
    const BusinessProfile before = stored();
    screen.form.name = c.name;
    screen.form.gstin = c.gstin;
    screen.form.opening_as_of = c.as_of;
    ASSERT_TRUE(h.click("Save Settings"));
    EXPECT_EQ(screen.error, c.error);
    // A non-empty expected error marks a refused case. The form keeps the GSTIN as typed, without
    // normalising it, and the stored name does not change.
    if (*c.error) {
      EXPECT_EQ(screen.form.gstin, c.gstin);  // a refusal changes nothing
      EXPECT_EQ(stored().name, before.name);
      EXPECT_TRUE(h.shows(c.error));
      continue;
    }
    EXPECT_TRUE(h.shows("Settings saved."));
    EXPECT_EQ(stored().name, "Shree Traders");
    EXPECT_EQ(stored().gstin, c.stored_gstin);
    EXPECT_EQ(stored().opening_as_of, c.as_of);
  }
}

TEST_F(SettingsScreenTest, TheSuccessLineStaysWithoutDeadlineUntilReload) {
  ASSERT_TRUE(h.type("biz_name", "Shree Traders"));
  ASSERT_TRUE(h.click("Save Settings"));
  EXPECT_TRUE(h.shows("Settings saved."));
  // Sixty-five seconds pass and the line is still shown. No repaint is scheduled, so no timer is
  // waiting to clear it.
  h.advance(5.0);
  h.advance(60.0);
  EXPECT_TRUE(h.shows("Settings saved."));
  EXPECT_FALSE(h.repaint_after().has_value());
  // Reload drops this unsaved city, clears the success line and shows the stored row again,
  // including the saved name.
  screen.form.city = "unsaved edit";
  ASSERT_TRUE(h.click("Reload"));
  EXPECT_FALSE(h.shows("Settings saved."));
  EXPECT_EQ(screen.form.city, "");
  EXPECT_EQ(screen.form.name, "Shree Traders");
}

TEST_F(SettingsScreenTest, EveryFieldTypedIsStoredAndTheStateComesFromTheCombo) {
  const std::pair<const char*, const char*> typed[] = {
      {"biz_name", "Shree Traders"}, {"biz_city", "Bengaluru"},      {"biz_pincode", "560001"},
      {"biz_phone", "9876543210"},   {"biz_email", "a@shree.example"}, {"biz_pan", "ABCDE1234F"},
      {"biz_bank_name", "Canara"},   {"biz_bank_account", "0123456789"}, {"biz_bank_ifsc", "CNRB0000123"},
      {"biz_purchase_prefix", ""},   {"biz_invoice_prefix", "   "}};
  for (const auto& [id, value] : typed) ASSERT_TRUE(h.type(id, value)) << id;
  ASSERT_TRUE(h.type("biz_address", "12 MG Road"));
  ASSERT_TRUE(h.type("biz_declaration", "Goods once sold."));
  // The state is chosen as "code - name", and the two parts are stored as state_code and
  // state_name.
  ASSERT_TRUE(h.choose("biz_state", "29 - Karnataka"));
  ASSERT_TRUE(h.type("biz_next_invoice_no", "42"));
  ASSERT_TRUE(h.type("biz_opening_cash", "1500.5"));
  ASSERT_TRUE(h.click("Save Settings"));
  ASSERT_EQ(screen.error, "");
  const BusinessProfile b = stored();
  EXPECT_EQ(b.name, "Shree Traders");
  EXPECT_EQ(b.city, "Bengaluru");
  EXPECT_EQ(b.pincode, "560001");
  EXPECT_EQ(b.phone, "9876543210");
  EXPECT_EQ(b.email, "a@shree.example");
  EXPECT_EQ(b.pan, "ABCDE1234F");
  EXPECT_EQ(b.bank_name, "Canara");
  EXPECT_EQ(b.bank_account, "0123456789");
  EXPECT_EQ(b.bank_ifsc, "CNRB0000123");
  EXPECT_EQ(b.address, "12 MG Road");
  EXPECT_EQ(b.invoice_declaration, "Goods once sold.");
  EXPECT_EQ(b.state_code, "29");
  EXPECT_EQ(b.state_name, "Karnataka");
  EXPECT_EQ(b.next_invoice_no, 42);
  EXPECT_DOUBLE_EQ(b.opening_cash, 1500.5);
  // A blank sales prefix is stored as "INV"; any other blank prefix stays blank.
  EXPECT_EQ(b.invoice_prefix, "INV");
  EXPECT_EQ(b.purchase_prefix, "");
}

// The form read the counters when it opened; documents saved since moved them. A save keeps
// every counter the user did not change here and writes a changed one as typed.
TEST_F(SettingsScreenTest, SaveSettingsKeepsTheCountersItDidNotChange) {
  // Three invoices and three quotations move the stored counters after the form was read in SetUp,
  // so the form's counters are out of date.
  for (int i = 0; i < 3; ++i) {
    Invoice inv = Invoice::make();
    inv.customer_name = "Asha Traders";
    ASSERT_TRUE(save_invoice(db(), inv));
    Quotation q = Quotation::make();
    ASSERT_TRUE(save_quotation(db(), q));
  }
  ASSERT_EQ(stored().next_invoice_no, 4);
  ASSERT_TRUE(h.type("biz_bank_name", "Canara"));
  ASSERT_TRUE(h.type("biz_next_quote_no", "40"));
  ASSERT_TRUE(h.click("Save Settings"));
  ASSERT_EQ(screen.error, "");
  BusinessProfile b = stored();
  EXPECT_EQ(b.bank_name, "Canara");
  // Only the quotation counter was typed. The invoice counter keeps the book's 4 rather than the
  // older value the form read.
  EXPECT_EQ(b.next_invoice_no, 4);
  EXPECT_EQ(b.next_quote_no, 40);
  EXPECT_EQ(screen.form.next_invoice_no, 4);  // the form shows what was kept

  // After the save the quotation counter counts as untouched again.
  Quotation q = Quotation::make();
  // This quotation takes number 40 and moves the book's counter to 41. A save that changes only
  // the bank name must keep 41 rather than write back the form's 40.
  q.quote_no = "QT-0040";
  ASSERT_TRUE(save_quotation(db(), q));
  ASSERT_TRUE(h.type("biz_bank_name", "Syndicate"));
  ASSERT_TRUE(h.click("Save Settings"));
  EXPECT_EQ(stored().next_quote_no, 41);
}

// The book's counters taken into the form: each counter nobody typed in and its preview follow
// the book, and so does the profile the form is compared with; a typed one stays as typed and
// counts as unsaved while it differs from the book. The other fields stay as read.
TEST_F(SettingsScreenTest, FollowingTheStoredCountersKeepsATypedOne) {
  // The invoice counter is typed first, then the row is changed behind the form: its counters and
  // its name.
  ASSERT_TRUE(h.type("biz_next_invoice_no", "42"));
  ASSERT_TRUE(db().execute("UPDATE business SET next_invoice_no = 7, next_purchase_no = 3, next_dc_no = 9, "
                           "name = 'Written Elsewhere' WHERE id = 1"));
  follow_stored_counters(screen, db());
  h.frame();
  EXPECT_EQ(screen.error, "");
  // The typed invoice counter stays 42 with its preview. The untyped purchase and challan counters
  // take the book's 3 and 9, and the purchase preview shows PUR-0003.
  EXPECT_EQ(screen.form.next_invoice_no, 42);
  EXPECT_TRUE(h.shows("INV-0042"));
  EXPECT_EQ(screen.form.next_purchase_no, 3);
  EXPECT_TRUE(h.shows("PUR-0003"));
  EXPECT_EQ(screen.form.next_dc_no, 9);
  EXPECT_EQ(screen.form.name, "My Business");  // only the counters follow
  // 42 differs from the book's 7, so the form counts as unsaved. Typing 7 clears that without
  // writing anything, as the stored value of 7 shows.
  EXPECT_TRUE(has_unsaved_settings(screen));
  ASSERT_TRUE(h.type("biz_next_invoice_no", "7"));  // what the book holds: nothing to lose
  EXPECT_FALSE(has_unsaved_settings(screen));
  EXPECT_EQ(stored().next_invoice_no, 7);

  // No profile read, nothing follows; a read that fails says why and leaves the form.
  ASSERT_TRUE(db().execute("ALTER TABLE business RENAME TO business_gone"));
  follow_stored_counters(screen, db());
  EXPECT_NE(screen.error, "");
  EXPECT_EQ(screen.form.next_purchase_no, 3);
  // A default-built screen never read a profile, so following does nothing: no error, and the
  // default counter of 1 stays.
  SettingsScreen unread;
  follow_stored_counters(unread, db());
  EXPECT_EQ(unread.form.next_purchase_no, 1);
  EXPECT_EQ(unread.error, "");
  // The table's name is put back so the rest of the fixture can read the profile again.
  ASSERT_TRUE(db().execute("ALTER TABLE business_gone RENAME TO business"));
}

TEST_F(SettingsScreenTest, PreviewsFollowThePrefixAndCounterAsTyped) {
  struct Case {
    const char* prefix;
    std::int64_t counter;
    const char* preview;
  };
  // A preview is the prefix, a dash and the counter padded to four digits. 12345 is not cut, an
  // empty prefix leaves just "-0007", and the prefix is not trimmed. The invoice and purchase
  // previews both show it, hence two matches.
  for (const Case& c : {Case{"INV", 7, "INV-0007"}, Case{"INV", 12345, "INV-12345"}, Case{"", 7, "-0007"},
                        Case{" A/", 1, " A/-0001"}}) {
    screen.form.invoice_prefix = c.prefix;
    screen.form.next_invoice_no = c.counter;
    screen.form.purchase_prefix = c.prefix;
    screen.form.next_purchase_no = c.counter;
    h.frame();
    EXPECT_EQ(h.find_all(c.preview).size(), 2u) << c.preview;
  }
  // Typed, the preview follows at once; counters stay within 1 .. 999,999.
  ASSERT_TRUE(h.type("biz_invoice_prefix", "SB"));
  // Typed counters are clamped: 0 becomes 1 and 5000000 becomes 999999. A negative opening bank
  // balance becomes 0.
  ASSERT_TRUE(h.type("biz_next_invoice_no", "0"));
  EXPECT_EQ(screen.form.next_invoice_no, 1);
  EXPECT_TRUE(h.shows("SB-0001"));
  ASSERT_TRUE(h.type("biz_next_invoice_no", "5000000"));
  EXPECT_EQ(screen.form.next_invoice_no, 999999);
  ASSERT_TRUE(h.type("biz_opening_bank", "-20"));
  EXPECT_EQ(screen.form.opening_bank, 0);
}

TEST_F(SettingsScreenTest, PaymentTermsFollowTheTextAndResetBringsBackTheBuiltIns) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
    std::vector<std::int64_t> days;
  };
  // A comma can stand for "|" ("Net 10,10" gives Net 10 at 10 days). Days are capped at 3650, and
  // a negative count becomes 0. A line with no days, a "#" line and a blank line give no term.
  // Repeated names are all kept.
  const Case cases[] = {
      {"Net 10,10", {"Net 10"}, {10}},
      {"Net 5000|5000", {"Net 5000"}, {3650}},
      {"Advance|-5\nonly a name\n# comment\n\nNet 20|20", {"Advance", "Net 20"}, {0, 20}},
      {"Same|5\nSame|9", {"Same", "Same"}, {5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(h.type("biz_payment_terms", c.text));
    EXPECT_EQ(offered_terms(), c.names);
    std::vector<std::int64_t> days;
    // The days are read from the form's text through parse_payment_terms, the same parse that
    // fills the drop-down.
    for (const PaymentTerm& t : parse_payment_terms(screen.form)) days.push_back(t.days);
    EXPECT_EQ(days, c.days);
  }
  // A default that matches no listed name stays shown; choosing an entry sets it.
  ASSERT_TRUE(h.type("biz_payment_terms", "Net 10|10\nNet 20|20"));
  // The stored default "Net 30" is not in the new list but is still shown as the combo's value.
  EXPECT_EQ(h.find_id("def_terms")->value, "Net 30");
  ASSERT_TRUE(h.choose("def_terms", "Net 20"));
  EXPECT_EQ(screen.form.default_payment_terms, "Net 20");
  ASSERT_TRUE(h.click("Save Settings"));
  EXPECT_EQ(stored().payment_terms_config, "Net 10|10\nNet 20|20");
  EXPECT_EQ(stored().default_payment_terms, "Net 20");

  // Reset changes only the form: its text becomes kDefaultPaymentTermsConfig and its default "Net
  // 30", while the stored default stays "Net 20".
  ASSERT_TRUE(h.click("Reset to built-in list"));
  EXPECT_EQ(screen.form.payment_terms_config, kDefaultPaymentTermsConfig);
  EXPECT_EQ(screen.form.default_payment_terms, "Net 30");
  EXPECT_EQ(offered_terms(), (std::vector<std::string>{"Due on receipt", "Net 7", "Net 15", "Net 30", "Net 45",
                                                        "Net 60", "Net 90"}));
  // Nothing is stored until "Save Settings"; "Reload" brings the stored terms back.
  EXPECT_EQ(stored().default_payment_terms, "Net 20");
  ASSERT_TRUE(h.click("Reload"));
  EXPECT_EQ(screen.form.payment_terms_config, "Net 10|10\nNet 20|20");
}

TEST_F(SettingsScreenTest, TheTemplateIsChosenByTrimmedCaseFoldedText) {
  const std::pair<const char*, const char*> cases[] = {
      {" Classic ", "Classic (tax invoice)"}, {"COMPACT", "Compact"}, {"modern", "Modern"},
      {"fancy", "Modern"},                    {"", "Modern"},         {"classic", "Classic (tax invoice)"}};
  for (const auto& [stored_text, chosen] : cases) {
    screen.form.invoice_template = stored_text;
    h.frame();
    // Exactly one of the three template choices is selected for each stored text.
    for (const char* label : {"Modern", "Classic (tax invoice)", "Compact"}) {
      const ProbeItem* item = h.find(label);
      ASSERT_NE(item, nullptr) << label;
      EXPECT_EQ(item->selected, std::string(label) == chosen) << stored_text << " / " << label;
    }
  }
}

// The left edge of the first word of a PDF's first page, in points.
double first_word_left(const std::string& path) {
  // -bbox makes pdftotext write HTML with a box for each word, and the first xMin attribute
  // belongs to the first word on page 1.
  const std::string html = run_capture("pdftotext -bbox -f 1 -l 1 '" + path + "' - 2>/dev/null");
  const auto at = html.find("xMin=\"");
  if (at == std::string::npos) return -1;
  // The offset of 6 skips `xMin="`. std::stod stops at the closing quote, so only the number is
  // read.
  return std::stod(html.substr(at + 6));
}

TEST_F(SettingsScreenTest, AnInvoicePdfUsesTheTemplateChosenAndSaved) {
  Invoice inv = Invoice::make();
  inv.invoice_no = "INV-0009";
  inv.customer_name = "Asha Traders";
  inv.items.front().description = "Steel Rod";
  inv.items.front().unit_price = 100;
  inv.recalculate();
  struct Case {
    const char* choice;
    const char* stored_text;
    bool classic_label;  // "Description of item" is the classic layout's column head
    double margin_pt;    // the shared layout's margin: 16 mm standard, 12 mm compact
  };
  // The margins are millimetres turned into points: 16 × 72 / 25.4 ≈ 45.35 and 12 × 72 / 25.4 ≈
  // 34.02. Classic's 0 is never checked, because the classic column head marks it instead.
  for (const Case& c : {Case{"Classic (tax invoice)", "classic", true, 0}, Case{"Modern", "modern", false, 45.35},
                        Case{"Compact", "compact", false, 34.02}}) {
    SCOPED_TRACE(c.choice);
    ASSERT_TRUE(h.click(c.choice));
    ASSERT_TRUE(h.click("Save Settings"));
    EXPECT_EQ(stored().invoice_template, c.stored_text);
    auto path = write_invoice_pdf(stored(), inv);
    ASSERT_TRUE(path) << path.error();
    const std::string text = run_capture("pdftotext -layout '" + *path + "' - 2>/dev/null");
    EXPECT_EQ(text.find("Description of item") != std::string::npos, c.classic_label) << text;
    if (!c.classic_label) {
      // A tolerance of 1.5 points allows for the first word's glyph starting a little inside the
      // margin.
      EXPECT_NEAR(first_word_left(*path), c.margin_pt, 1.5);
    }
  }
}

// ---- Logo ---------------------------------------------------------------------------------

TEST_F(SettingsScreenTest, AnUploadedLogoShowsItsPreviewAndIsUploadedOnce) {
  // The picked file has an upper-case extension, and it is copied into the data folder as
  // logo.png.
  const fs::path picked = write_png(h.env().root() / "Brand.PNG", 220, 60);
  screen.form.city = "Pune";  // an unsaved edit travels with the logo
  // The queued path is what the fake file dialog returns to the next "Upload logo…" click.
  h.fakes().dialog_results.push_back(std::optional<fs::path>(picked));
  ASSERT_TRUE(h.click("Upload logo…"));
  ASSERT_EQ(h.fakes().dialogs.size(), 1u);
  EXPECT_EQ(h.fakes().dialogs[0].title, "Choose company logo");
  ASSERT_EQ(h.fakes().dialogs[0].filters.size(), 1u);
  EXPECT_EQ(h.fakes().dialogs[0].filters[0].name, "Images");
  EXPECT_EQ(h.fakes().dialogs[0].filters[0].extensions,
            (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "bmp"}));
  EXPECT_EQ(screen.error, "");
  EXPECT_TRUE(h.shows("Logo uploaded and saved."));
  const fs::path logo = data_folder() / "logo.png";
  EXPECT_EQ(stored().logo_path, logo.string());
  EXPECT_EQ(stored().city, "Pune");
  // After thirty more frames there is still one upload, so the decoded logo is kept rather than
  // sent again each frame.
  h.frame(30);
  EXPECT_EQ(uploads, 1);
  const ProbeItem* preview = h.find(kLogoTextureName);
  ASSERT_NE(preview, nullptr);
  // The 220 × 60 logo is shown at half size, 110 × 30, matching logo_preview_size below.
  EXPECT_FLOAT_EQ(preview->max.x - preview->min.x, 110);
  EXPECT_FLOAT_EQ(preview->max.y - preview->min.y, 30);
  EXPECT_FALSE(h.shows("No logo"));
  EXPECT_TRUE(h.shows("logo.png"));
  EXPECT_NE(h.find("Remove logo"), nullptr);

  // Cancelling the dialog changes nothing.
  ASSERT_TRUE(h.click("Upload logo…"));
  EXPECT_EQ(stored().logo_path, logo.string());
  EXPECT_EQ(uploads, 1);
}

TEST_F(SettingsScreenTest, PreviewSizesFitWithoutEnlarging) {
  // Both sides shrink by one factor and never grow: 220 × 60 halves to 110 × 30, 50 × 40 stays as
  // it is, and 100 × 600 comes down to a height of 60.
  EXPECT_EQ(logo_preview_size(220, 60).x, 110);
  EXPECT_EQ(logo_preview_size(220, 60).y, 30);
  EXPECT_EQ(logo_preview_size(50, 40).x, 50);
  EXPECT_EQ(logo_preview_size(50, 40).y, 40);
  EXPECT_EQ(logo_preview_size(100, 600).y, 60);
}

TEST_F(SettingsScreenTest, ALogoThatDoesNotDecodeIsReadOnceUntilReload) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // One file has a valid-looking start but no picture behind it. The other is a real PNG 4097
  // pixels wide.
  const Case cases[] = {
      {"corrupt", "\x89PNG\r\n\x1A\n not really a picture"},
      {"too wide", png_bytes(4097, 1, 1, std::vector<std::uint8_t>(4097, 128))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path logo = data_folder() / "logo.png";
    write_file(logo, c.bytes);
    ASSERT_TRUE(db().execute("UPDATE business SET logo_path = ?1 WHERE id = 1", logo.string()));
    uploads = 0;
    open_screen();
    h.frame(30);
    // A logo that will not decode shows "No logo" and sets no error.
    EXPECT_TRUE(h.shows("No logo"));
    EXPECT_EQ(screen.error, "");
    // Made readable behind the screen's back: not read again while the path stays the same...
    write_png(logo, 40, 20);
    h.frame(5);
    EXPECT_TRUE(h.shows("No logo"));
    EXPECT_EQ(uploads, 0);
    // ...but "Reload" tries again.
    ASSERT_TRUE(h.click("Reload"));
    h.frame();
    EXPECT_EQ(uploads, 1);
    EXPECT_NE(h.find(kLogoTextureName), nullptr);
  }
}

TEST_F(SettingsScreenTest, RemoveDeletesOnlyTheStoredLogoAndOnlyAfterTheSave) {
  const fs::path picked = write_png(h.env().root() / "brand.png", 50, 40);
  h.fakes().dialog_results.push_back(std::optional<fs::path>(picked));
  ASSERT_TRUE(h.click("Upload logo…"));
  const fs::path logo = data_folder() / "logo.png";
  ASSERT_TRUE(fs::exists(logo));

  // A save that fails keeps the file the row still names.
  ASSERT_TRUE(db().execute("CREATE TEMP TRIGGER no_save BEFORE UPDATE ON business BEGIN "
                           "SELECT RAISE(ABORT, 'disk says no'); END"));
  ASSERT_TRUE(h.click("Remove logo"));
  EXPECT_EQ(screen.error, "disk says no");
  EXPECT_TRUE(fs::exists(logo));
  EXPECT_EQ(stored().logo_path, logo.string());
  ASSERT_TRUE(db().execute("DROP TRIGGER no_save"));

  // Reload reads the row again before the second try, which stores the empty path and then deletes
  // the file.
  ASSERT_TRUE(h.click("Reload"));
  ASSERT_TRUE(h.click("Remove logo"));
  EXPECT_EQ(screen.error, "");
  EXPECT_TRUE(h.shows("Logo removed."));
  EXPECT_FALSE(fs::exists(logo));
  EXPECT_EQ(stored().logo_path, "");
  EXPECT_TRUE(h.shows("No logo"));
  EXPECT_EQ(h.find("Remove logo"), nullptr);
  EXPECT_EQ(h.find(kLogoTextureName), nullptr);
}

TEST_F(SettingsScreenTest, RemoveNeverDeletesAFileOutsideTheDataFolderOrNotALogo) {
  fs::create_directories(h.env().root() / "elsewhere");
  const fs::path outside = write_png(h.env().root() / "elsewhere" / "logo.png", 20, 20);
  const fs::path database = data_folder() / "quorvanest.db";
  const fs::path through_link = data_folder() / "logo.lnk";
  // Three stored paths are tried: a PNG in another folder, the database file, and a link in the
  // data folder pointing at that outside PNG.
  fs::create_symlink(outside, through_link);
  for (const fs::path& named : {outside, database, through_link}) {
    SCOPED_TRACE(named.string());
    ASSERT_TRUE(db().execute("UPDATE business SET logo_path = ?1 WHERE id = 1", named.string()));
    open_screen();
    // Each removal clears the stored path without error and leaves the named file in place, and
    // the link's target survives too.
    ASSERT_TRUE(h.click("Remove logo"));
    EXPECT_EQ(screen.error, "");
    EXPECT_EQ(stored().logo_path, "");
    EXPECT_TRUE(fs::exists(named));
  }
  EXPECT_TRUE(fs::exists(outside));
}

// ---- A profile that cannot be read ------------------------------------------------------

TEST_F(SettingsScreenTest, AFailedFirstReadRefusesEverySaveUntilAReloadSucceeds) {
  struct Case {
    const char* name;
    const char* break_sql;
    const char* repair_sql;
  };
  // The profile can fail to read because its table is renamed or because the name column holds a
  // blob instead of text.
  const Case cases[] = {
      {"renamed table", "ALTER TABLE business RENAME TO business_gone", "ALTER TABLE business_gone RENAME TO business"},
      {"unreadable column", "UPDATE business SET name = x'4142' WHERE id = 1",
       "UPDATE business SET name = 'Real Name' WHERE id = 1"},
  };
  ASSERT_TRUE(db().execute("UPDATE business SET name = 'Real Name', gstin = '27ABCDE1234F1Z5' WHERE id = 1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(db().execute(c.break_sql));
    open_screen();
    // The form shows defaults such as "My Business" and profile_read is false, so the screen must
    // not treat these values as the stored row.
    EXPECT_FALSE(screen.profile_read);
    EXPECT_NE(screen.error, "");
    EXPECT_TRUE(h.shows(screen.error));
    EXPECT_EQ(screen.form.name, "My Business");
    // Both buttons are drawn disabled. force_click presses them anyway, and no file dialog opens.
    for (const char* action : {"Save Settings", "Upload logo…"}) {
      const ProbeItem* b = h.find(action);
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->enabled) << action;
      ASSERT_TRUE(h.force_click(action));
    }
    EXPECT_TRUE(h.fakes().dialogs.empty());
    // The defaults never reach the row.
    EXPECT_FALSE(store_settings_form(screen, db()));
    ASSERT_TRUE(db().execute(c.repair_sql));
    EXPECT_EQ(stored().name, "Real Name");
    EXPECT_EQ(stored().gstin, "27ABCDE1234F1Z5");

    // A successful reload lifts the refusal, and the next typed save is stored.
    ASSERT_TRUE(h.click("Reload"));
    EXPECT_EQ(screen.error, "");
    EXPECT_EQ(screen.form.name, "Real Name");
    ASSERT_TRUE(h.type("biz_city", "Nashik"));
    ASSERT_TRUE(h.click("Save Settings"));
    EXPECT_TRUE(h.shows("Settings saved."));
    EXPECT_EQ(stored().city, "Nashik");
  }
}

// ---- Backup and restore -------------------------------------------------------------------

TEST_F(SettingsScreenTest, BackupWritesAFileShowsItsPathAndOpensItsFolder) {
  ASSERT_TRUE(h.click("Create backup"));
  ASSERT_EQ(screen.error, "");
  const std::string prefix = "Backup saved:\n";
  // The success line is "Backup saved:" followed by the file's path on the next line. The file
  // sits in the backup folder, and that folder is what gets opened.
  ASSERT_TRUE(screen.flash.starts_with(prefix)) << screen.flash;
  const fs::path file = screen.flash.substr(prefix.size());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(file.parent_path(), *backup_folder());
  EXPECT_TRUE(h.shows(screen.flash));
  ASSERT_EQ(h.fakes().opened.size(), 1u);
  EXPECT_EQ(h.fakes().opened[0], file.parent_path().string());
}

TEST_F(SettingsScreenTest, RestoreAsksFirstAndRefusesFilesThatAreNotABackup) {
  Party kept;
  kept.name = "Kept Customer";
  ASSERT_TRUE(save_customer(db(), kept));
  // The backup holds the one stored customer and the default business name, and the restore at the
  // end is checked against those.
  auto good = backup_database(db());
  ASSERT_TRUE(good) << good.error();
  const std::string good_bytes = read_file(*good);
  const fs::path text_file = write_file_at(h.env().root() / "notes.db", "just some text\n");
  // Half of a real backup's bytes; the cases refer to it by path.
  const fs::path truncated = write_file_at(h.env().root() / "half.db", good_bytes.substr(0, good_bytes.size() / 2));
  (void)truncated;
  // The name changes after the backup, so a restore shows up as a return to the backup's name.
  // Reload makes the form agree with the row.
  ASSERT_TRUE(db().execute("UPDATE business SET name = 'Live Book' WHERE id = 1"));
  ASSERT_TRUE(h.click("Reload"));

  // Cancelling the dialog shows nothing; cancelling the question restores nothing.
  ASSERT_TRUE(h.click("Restore from file…"));
  EXPECT_EQ(h.fakes().dialogs.back().title, "Restore Quorvanest backup");
  EXPECT_EQ(h.fakes().dialogs.back().filters[0].name, "SQLite backup");
  EXPECT_EQ(h.fakes().dialogs.back().filters[0].extensions, std::vector<std::string>{"db"});
  EXPECT_EQ(screen.restore_choice, std::nullopt);
  // With a file chosen, the question names it. Cancelling the question restores nothing and leaves
  // no "Restore now" button.
  h.fakes().dialog_results.push_back(std::optional<fs::path>(*good));
  ASSERT_TRUE(h.click("Restore from file…"));
  EXPECT_TRUE(h.shows_containing(good->filename().string()));
  ASSERT_TRUE(h.click("Cancel restore"));
  EXPECT_EQ(stored().name, "Live Book");
  EXPECT_FALSE(screen.book_restored);
  EXPECT_EQ(h.find("Restore now"), nullptr);

  struct Case {
    const char* name;
    fs::path file;
    const char* error;
  };
  const Case cases[] = {
      {"text file", text_file, "Not a Quorvanest backup."},
      {"live database", *database_path(), "This file is the database in use, not a backup."},
      {"truncated copy", h.env().root() / "half.db", "Not a Quorvanest backup."},
      {"missing file", h.env().root() / "gone.db", "Backup file not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A success line is set before each refused restore, to show a refusal sets only the error and
    // leaves the earlier line alone.
    screen.flash = "earlier success";
    h.frame();  // the success line moves the page down
    h.fakes().dialog_results.push_back(std::optional<fs::path>(c.file));
    ASSERT_TRUE(h.click("Restore from file…"));
    ASSERT_TRUE(h.click("Restore now"));
    EXPECT_EQ(screen.error, c.error);
    EXPECT_EQ(screen.flash, "earlier success");
    EXPECT_FALSE(screen.book_restored);
    EXPECT_EQ(stored().name, "Live Book");
    // Each refusal leaves the live row's name and its one customer as they were.
    EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM customers").value_or(-1), 1);
  }

  h.fakes().dialog_results.push_back(std::optional<fs::path>(*good));
  ASSERT_TRUE(h.click("Restore from file…"));
  ASSERT_TRUE(h.click("Restore now"));
  EXPECT_EQ(screen.error, "");
  EXPECT_EQ(screen.flash, "Database restored. Every screen now shows the restored data.");
  EXPECT_TRUE(screen.book_restored);
  // The restored row has the default name it held when the backup was taken, and the form is
  // reloaded from it.
  EXPECT_EQ(screen.form.name, "My Business");  // the settings form shows the restored row
  EXPECT_EQ(stored().name, "My Business");
}

}  // namespace
}  // namespace qv::test
