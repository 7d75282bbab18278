// A long editor in the smallest window, scrolled as a user scrolls it with the wheel: the
// sections that go out of sight keep their height, so the page below does not jump.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "ui/harness.h"

namespace qv::test {
namespace {

TEST(EditorScroll, SectionsScrolledOutOfSightKeepTheirHeight) {
  HarnessOptions o;
  o.open_database = false;
  o.window = false;  // App::update lays out its own panels
  o.display = kSmallestWindow;
  Harness h(o);
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->execute("INSERT INTO customers (id, name) VALUES (1, 'Acme Traders')"));
  }
  HeadlessApp whole;
  App* app = whole.app.get();
  h.show([&](Ui& ui) { app->update(ui); });
  ASSERT_TRUE(h.click(nav_item_text(Screen::SalesInvoices)));
  ASSERT_TRUE(h.click("+ New Invoice"));

  // Where "Back to list", the last row of the editor, stands within the editor's content.
  auto scrolled_to = [&](bool bottom) {
    const ProbeItem* back = h.find("Back to list");
    EXPECT_NE(back, nullptr);
    if (!back) return -1.0f;
    ImGuiWindow* w = ImGui::FindWindowByName(back->window.c_str());
    ImGui::SetScrollY(w, bottom ? w->ScrollMax.y : 0.0f);
    h.settle();
    back = h.find("Back to list");
    return back->min.y - w->Pos.y + w->Scroll.y;
  };
  const float first_bottom = scrolled_to(true);
  const float top = scrolled_to(false);
  const float bottom = scrolled_to(true);
  EXPECT_EQ(bottom, top);
  EXPECT_EQ(bottom, first_bottom);
}

// In the smallest window the PDF card's "not ready" hint does not run over the card's note.
TEST(EditorScroll, ThePdfCardHintNeverRunsOverItsNote) {
  for (const ImVec2 size : {kDefaultWindow, kSmallestWindow}) {
    SCOPED_TRACE(size.x);
    HarnessOptions o;
    o.open_database = false;
    o.window = false;
    o.display = size;
    Harness h(o);
    HeadlessApp whole;
    App* app = whole.app.get();
    h.show([&](Ui& ui) { app->update(ui); });
    ASSERT_TRUE(h.click(nav_item_text(Screen::SalesInvoices)));
    ASSERT_TRUE(h.click("+ New Invoice"));
    const ProbeItem* hint = h.find("Select a customer and add line items first");
    const ProbeItem* note = h.find("Professional A4 tax invoice PDF with seller, buyer, GST breakup & totals.");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(note, nullptr);
    const bool apart = hint->min.x >= note->max.x || hint->max.x <= note->min.x || hint->min.y >= note->max.y ||
                       hint->max.y <= note->min.y;
    EXPECT_TRUE(apart) << "hint " << hint->min.x << "," << hint->min.y << " note ends " << note->max.x << ","
                       << note->max.y;
  }
}

}  // namespace
}  // namespace qv::test
