// A text field's Ctrl+V through the whole application: the program's own copy pastes without
// asking anyone, another program's copy pastes when its owner answers, and an owner that does
// not answer, a text too large to paste, or a clipboard that cannot be read at all, leaves the
// field as it was and says so on the page's error line, until the next paste, a change of the
// screen's own error line, or another screen.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "ui/harness.h"

namespace qv::test {
namespace {

class PasteInTheApp : public ::testing::Test {
 public:
  PasteInTheApp() : h(whole_application()) {
    h.show([this](Ui& ui) { whole.app->update(ui); });
    h.frame(2);
    EXPECT_TRUE(h.click(nav_item_text(Screen::Customers)));
    EXPECT_TRUE(h.click("+ Add Customer"));
    h.settle();
  }
  // Ctrl+V at the end of the customer's name; the name as the field then holds it.
  std::string paste_into_name() {
    EXPECT_TRUE(h.focus("cust_name"));
    h.press_key(ImGuiKey_End);
    h.press_ctrl(ImGuiKey_V);
    h.settle();
    return whole.app->customers.state.form.name;
  }
  [[nodiscard]] bool notice_shown() const { return h.shows(kPasteUnanswered); }
  // Another program copies `text` and holds the clipboard.
  void other_program_copies(const std::string& text) {
    h.fakes().clipboard.push_back(text);
    h.fakes().clipboard_owner = 2;
  }

  Harness h;
  HeadlessApp whole;
};

TEST_F(PasteInTheApp, AnOwnCopyOrAnAnsweringOwnerPastesAndADeafOneSaysSo) {
  // The program's own copy: a field's Ctrl+A, Ctrl+C.
  ASSERT_TRUE(h.copy_from_field("cust_name", "Asha Stores"));
  ASSERT_EQ(h.clipboard(), "Asha Stores");
  h.fakes().clipboard_reads = 0;
  EXPECT_EQ(paste_into_name(), "Asha StoresAsha Stores");
  EXPECT_EQ(h.fakes().clipboard_reads, 0) << "no other program is asked for the program's own copy";
  EXPECT_FALSE(notice_shown());

  ASSERT_TRUE(h.type("cust_name", "Asha"));
  other_program_copies(" Traders");
  h.fakes().clipboard_owner_answers = false;
  EXPECT_EQ(paste_into_name(), "Asha");
  EXPECT_EQ(h.fakes().clipboard_reads, 1);
  EXPECT_TRUE(notice_shown());
  // It stays while the user goes on.
  h.advance(10);
  EXPECT_TRUE(notice_shown());

  // Asked again, and this time it answers.
  h.fakes().clipboard_owner_answers = true;
  EXPECT_EQ(paste_into_name(), "Asha Traders");
  EXPECT_EQ(h.fakes().clipboard_reads, 2);
  EXPECT_FALSE(notice_shown());

  // Nobody holds the clipboard: nothing pasted, and nothing to say.
  h.fakes().clipboard_owner = 0;
  EXPECT_EQ(paste_into_name(), "Asha Traders");
  EXPECT_FALSE(notice_shown());
}

TEST_F(PasteInTheApp, APasteThatIsRefusedLeavesTheFieldAsItWasAndSaysWhy) {
  struct Case {
    const char* name;
    std::string_view line;
    void (*refuse)(PasteInTheApp& t);
    void (*allow)(PasteInTheApp& t);
  };
  const Case cases[] = {
      {"a text too large to paste", kPasteTooLarge,
       [](PasteInTheApp& t) { t.other_program_copies(std::string(kPasteLimit + 1, 'x')); },
       [](PasteInTheApp& t) { t.other_program_copies(" Traders"); }},
      {"a clipboard that cannot be read", kPasteUnreadable,
       [](PasteInTheApp& t) {
         t.other_program_copies(" Traders");
         t.h.fakes().clipboard_readable = false;
       },
       [](PasteInTheApp& t) { t.h.fakes().clipboard_readable = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(h.type("cust_name", "Asha"));
    c.refuse(*this);
    h.fakes().clipboard_reads = 0;
    EXPECT_EQ(paste_into_name(), "Asha");
    EXPECT_EQ(h.fakes().clipboard_reads, 1);
    EXPECT_TRUE(h.shows(c.line));
    EXPECT_FALSE(notice_shown());
    h.advance(10);
    EXPECT_TRUE(h.shows(c.line));
    // Every paste asks again.
    EXPECT_EQ(paste_into_name(), "Asha");
    EXPECT_EQ(h.fakes().clipboard_reads, 2);
    EXPECT_TRUE(h.shows(c.line));

    // A paste that comes through pastes, and the line goes.
    c.allow(*this);
    EXPECT_EQ(paste_into_name(), "Asha Traders");
    EXPECT_FALSE(h.shows(c.line));
  }
}

TEST_F(PasteInTheApp, TheNoticeGivesWayToTheScreensOwnLineAndToAnotherScreen) {
  struct Case {
    const char* name;
    void (*after)(PasteInTheApp& t);
  };
  const Case cases[] = {
      {"a save that fails writes the screen's own error line",
       [](PasteInTheApp& t) {
         ASSERT_TRUE(t.h.type("cust_name", ""));
         ASSERT_TRUE(t.h.click("Save"));
         EXPECT_TRUE(t.h.shows("Customer name is required."));
       }},
      {"another screen", [](PasteInTheApp& t) { ASSERT_TRUE(t.h.click(nav_item_text(Screen::Suppliers))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The new customer's form, as the fixture opened it or as the last case left it.
    ASSERT_EQ(whole.app->screen, Screen::Customers);
    ASSERT_TRUE(h.find_id("cust_name"));
    other_program_copies("Bina");
    h.fakes().clipboard_owner_answers = false;
    EXPECT_EQ(paste_into_name(), "");
    ASSERT_TRUE(notice_shown());
    c.after(*this);
    EXPECT_FALSE(notice_shown());
    // Back where the paste failed, the notice stays gone.
    if (whole.app->screen != Screen::Customers) {
      ASSERT_TRUE(h.click(nav_item_text(Screen::Customers)));
    }
    EXPECT_FALSE(notice_shown());
    ASSERT_TRUE(h.type("cust_name", ""));
  }
}

}  // namespace
}  // namespace qv::test
