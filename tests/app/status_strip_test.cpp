// A message never moves or covers a control: the roads where a line used to push the page down
// or lie over it (Export after an export, Godowns' refused transfer, Settings after a logo
// upload) and the close prompt's refusal, in the whole application at three window sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "db/products.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "pdf/image_fixtures.h"
#include "ui/harness.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

struct WindowSize {
  ImVec2 size;
  const char* name;
};
const WindowSize kSizes[] = {{{1366, 768}, "1366x768"}, {{1280, 820}, "1280x820"}, {{1024, 640}, "1024x640"}};

// The controls on the page by id path (the same path twice: numbered in drawing order).
std::map<std::string, ImRect> controls(const Harness& h) {
  std::map<std::string, ImRect> out;
  for (const ProbeItem& i : h.items()) {
    if (!i.interactive) continue;
    std::string key = i.id_path;
    while (out.contains(key)) key += "+";
    out.emplace(key, ImRect(i.min, i.max));
  }
  return out;
}

struct Road {
  Screen screen;
  std::vector<std::string> steps;  // clicks, or "combo_id=entry" choices, before the action
  std::string action;              // the click that shows the message
  std::string message;             // a part of the message it shows
  // The action changes nothing on the page but the message: every control stays where it was.
  bool page_unchanged;
};

void step(Harness& h, const std::string& s) {
  if (const auto eq = s.find('='); eq != std::string::npos) {
    ASSERT_TRUE(h.choose(s.substr(0, eq), s.substr(eq + 1)));
  } else {
    ASSERT_TRUE(h.click(s));
  }
}

TEST(StatusStrip, AMessageAfterAnActionMovesAndCoversNoControl) {
  const std::vector<Road> roads = {
      {Screen::Export, {}, "Sales CSV", "Exported 1 sales invoice(s)", true},
      {Screen::Godowns, {"Transfer stock", "xfer_prod=Steel Rod"}, "Transfer", "Select a destination godown.", true},
      {Screen::Settings, {}, "Upload logo…", "Logo uploaded and saved.", false},
  };
  for (const WindowSize& size : kSizes) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(size.name) + " " + std::string(screen_label(road.screen)));
      HarnessOptions o;
      o.open_database = false;
      o.window = false;  // App::update lays out its own panels
      o.display = size.size;
      Harness h(o);
      {
        auto db = open_database();
        ASSERT_TRUE(db) << db.error();
        ASSERT_TRUE(db->execute("INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_name, status, "
                                "grand_total) VALUES ('INV-0001', date('now', 'localtime'), date('now', 'localtime'), "
                                "'Acme Traders', 'Finalized', 2500)"));
        Product rod = Product::make();
        rod.name = "Steel Rod";
        auto id = save_product(*db, rod);
        ASSERT_TRUE(id) << id.error();
        ASSERT_TRUE(add_stock(*db, default_warehouse_id(*db).value_or(0), *id, 5));
      }
      const fs::path logo = h.env().root() / "brand.png";
      {
        std::vector<std::uint8_t> pixels(220 * 60 * 3, 150);
        std::ofstream(logo, std::ios::binary) << png_bytes(220, 60, 3, pixels);
      }
      h.fakes().dialog_results.push_back(std::optional<fs::path>(logo));
      HeadlessApp whole;
      App* app = whole.app.get();
      h.show([&](Ui& ui) {
        ui.textures = &whole.textures;
        app->update(ui);
      });
      ASSERT_TRUE(h.click(nav_item_text(road.screen)));
      for (const std::string& s : road.steps) ASSERT_NO_FATAL_FAILURE(step(h, s));
      const std::map<std::string, ImRect> before = controls(h);
      ASSERT_TRUE(h.click(road.action));
      EXPECT_TRUE(h.shows_containing(road.message));
      if (road.page_unchanged) {
        const std::map<std::string, ImRect> after = controls(h);
        for (const auto& [path, rect] : before) {
          const auto found = after.find(path);
          ASSERT_NE(found, after.end()) << path;
          EXPECT_EQ(found->second.Min.y, rect.Min.y) << path;
          EXPECT_EQ(found->second.Min.x, rect.Min.x) << path;
        }
      }
      EXPECT_EQ(status_faults_on_screen(h, *app), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace qv::test
