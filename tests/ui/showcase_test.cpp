// Draws one of each kit widget in both themes and checks the picture holds the theme's panel
// colour and the accent of the action area; the PNGs stay in the test's folder for a look.
#include <gtest/gtest.h>
#include <stb_image.h>

#include "support/temp_env.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

void showcase(Ui& ui, StatusLines& s, std::string& text, Date& d, double& rate, std::string& code, std::string& name) {
  page_header(ui, "Customers", [](Ui& a) {
    button(a, "+ Add Customer");
    status_pill(a, "Partial");
  });
  show_status_lines(ui, s);
  section_heading(ui, "Details");
  begin_row(ui);
  text_field(ui, "cust_name", text, FieldOptions{.width = 200, .hint = "Name"});
  date_field(ui, "inv_date", d);
  gst_rate_combo(ui, "prod_gst", rate);
  state_combo(ui, "cust_state", code, name);
  end_row(ui);
  begin_row(ui);
  grid_header_cell(ui, "Name");
  strong_text(ui, "Total customers: 3");
  weak_text(ui, "Explanatory note");
  pill(ui, "Finalized", doc_status_colors("Finalized"));
  status_pill(ui, "Unpaid");
  edit_icon_button(ui, "Edit customer");
  delete_icon_button(ui, "Delete customer");
  link(ui, "Halvenstrop");
  end_row(ui);
  // notes and status are locals of showcase, so every frame draws those fields from an empty
  // string and nothing typed into them carries over to the next frame.
  std::string notes;
  multiline_field(ui, "cust_notes", notes, ImVec2(400, 60), FieldOptions{.hint = "Notes"});
  std::string status;
  show_pdf_share_panel(ui, "/home/u/Documents/INV-0001.pdf", "98765 43210", "a@b.in", status);
}

TEST(Showcase, BothThemesPaint) {
  for (bool dark : {true, false}) {
    HarnessOptions o;
    o.open_database = false;
    o.dark = dark;
    Harness h(o);
    StatusLines s;
    s.error = "GSTIN must be 15 characters if provided.";
    s.set_flash("Customer saved.");
    std::string text = "Acme ₹ — ✓ ⚠ ★ ≈ ≤ → − × “x”";
    Date d = std::chrono::year{2025} / 3 / 10;
    double rate = 18;
    std::string code = "27", name = "Maharashtra";
    h.show([&](Ui& ui) { showcase(ui, s, text, d, rate, code, name); });
    h.frame();
    auto png = h.env().root() / (dark ? "showcase_dark.png" : "showcase_light.png");
    ASSERT_TRUE(h.save_screenshot(png));
    // QV_KEEP_SCREENSHOTS names a folder. When it is set, each PNG is copied there and replaces
    // any file of the same name from an earlier run.
    if (const char* keep = std::getenv("QV_KEEP_SCREENSHOTS")) {
      std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    int w = 0, hh = 0, n = 0;
    // The last argument, 3, makes stb_image return packed RGB whatever the file holds, and the
    // three-bytes-per-pixel indexing in at() relies on that. The variable n still receives the
    // file's own channel count.
    unsigned char* px = stbi_load(png.c_str(), &w, &hh, &n, 3);
    ASSERT_NE(px, nullptr);
    // at() truncates its float coordinates and reads row-major, so at(4.7, 2.2) reads pixel (4, 2)
    // at byte offset (2*w + 4)*3.
    auto at = [&](float x, float y) {
      const unsigned char* p = px + (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 3;
      return rgb(p[0], p[1], p[2]);
    };
    const ProbeItem* add = h.find("+ Add Customer");
    ASSERT_NE(add, nullptr);
    // The sample point lies 4 px inside the button's left edge at half its height.
    EXPECT_EQ(at(add->min.x + 4, (add->min.y + add->max.y) / 2), kAccent);
    // A point 20 px in from the bottom-right corner of the picture must carry the theme's panel
    // colour.
    EXPECT_EQ(at(w - 20.0f, hh - 20.0f), dark ? rgb(10, 17, 30) : rgb(243, 246, 251));
    stbi_image_free(px);
  }
}

}  // namespace
}  // namespace qv::test
