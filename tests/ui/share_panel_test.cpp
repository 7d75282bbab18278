// The PDF share panel: encoding, phone digits, links, and what each button writes.
#include "ui/kit/share_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/stub_programs.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

HarnessOptions no_db() {
  HarnessOptions o;
  o.open_database = false;
  return o;
}

constexpr const char* kPath = "/home/u/Documents/Quorvanest/INV-0007.pdf";

TEST(PercentEncode, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {" ", "%20"},
      {"&", "%26"},
      {"₹", "%E2%82%B9"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a+b", "a%2Bb"},
      {"line\nbreak", "line%0Abreak"},
      {"/x:y", "%2Fx%3Ay"},
      {"?#=%", "%3F%23%3D%25"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(percent_encode(in), want);
  }
}

TEST(WhatsappPhone, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"+91 98765 43210", "919876543210"},  // already with the country code: no second prefix
      {"98765 43210", "919876543210"},
      {"(0)98765-43210", "09876543210"},  // eleven digits: unchanged
      {"6000000000", "916000000000"},
      {"5123456789", "5123456789"},
      {"0123456789", "0123456789"},
      {"022 2345 6789", "02223456789"},
      {"12345", "12345"},
      {"", ""},
      {"n/a", ""},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(whatsapp_phone(in), want);
  }
}

TEST(ShareLinks, DocumentNameFallsBackForAMissingOrInvalidLastComponent) {
  EXPECT_EQ(share_document_name(kPath), "INV-0007.pdf");
  EXPECT_EQ(share_document_name("/tmp/out/"), "invoice.pdf");
  EXPECT_EQ(share_document_name("/tmp/bad\xff\xfe.pdf"), "invoice.pdf");
  EXPECT_EQ(share_document_name("/tmp/\xc0\xaf.pdf"), "invoice.pdf");  // overlong form
  EXPECT_EQ(share_document_name("/tmp/बिल.pdf"), "बिल.pdf");
  EXPECT_EQ(sms_link("/tmp/out/", ""), "sms:?body=" + percent_encode("Please find document invoice.pdf. Path: /tmp/out/"));
}

TEST(ShareLinks, WhatsappAndSmsByPhone) {
  const std::string wa_text = percent_encode(std::string("Please find the document INV-0007.pdf.\nSaved at:\n") + kPath);
  EXPECT_EQ(whatsapp_link(kPath, "98765 43210"), "https://wa.me/919876543210?text=" + wa_text);
  EXPECT_EQ(whatsapp_link(kPath, ""), "https://web.whatsapp.com/send?text=" + wa_text);
  EXPECT_EQ(whatsapp_link(kPath, "12345"), "https://web.whatsapp.com/send?text=" + wa_text);
  const std::string sms_text = percent_encode(std::string("Please find document INV-0007.pdf. Path: ") + kPath);
  EXPECT_EQ(sms_link(kPath, "+91 98765 43210"), "sms:919876543210?body=" + sms_text);
  EXPECT_EQ(sms_link(kPath, ""), "sms:?body=" + sms_text);
}

TEST(ShareLinks, MailtoTrimsAndEncodesTheAddressExceptTheAt) {
  const std::string query =
      "?subject=" + percent_encode("Document: INV-0007.pdf") + "&body=" +
      percent_encode(std::string("Please find the document attached (or at the path below).\n\nINV-0007.pdf\n") + kPath +
                     "\n");
  EXPECT_EQ(mailto_link(kPath, "  accounts@acme.in \n"), "mailto:accounts@acme.in" + query);
  EXPECT_EQ(mailto_link(kPath, ""), "mailto:" + query);
  EXPECT_EQ(mailto_link(kPath, "   "), "mailto:" + query);
  // A stored address cannot add fields to the link.
  EXPECT_EQ(mailto_link(kPath, "a@b.in?cc=boss@x.in&bcc=y"), "mailto:a@b.in%3Fcc%3Dboss@x.in%26bcc%3Dy" + query);
  EXPECT_EQ(mailto_link(kPath, "a#b@c.in"), "mailto:a%23b@c.in" + query);
  EXPECT_EQ(mailto_link(kPath, "a@b.in\r\nBcc: z@z.in"), "mailto:a@b.in%0D%0ABcc%3A%20z@z.in" + query);
}


class SharePanel : public ::testing::Test {
 protected:
  SharePanel() : h(no_db()) {}
  void show(std::string path, std::string phone, std::string email, bool with_email = true) {
    path_ = std::move(path);
    phone_ = std::move(phone);
    email_ = std::move(email);
    h.show([this, with_email](Ui& ui) {
      // As a screen takes its openers' answers before its panel is drawn.
      (void)answers.take(error, status);
      OpenerAnswers* watched = watch_answers ? &answers : nullptr;
      bool wrote = with_email ? show_pdf_share_panel(ui, path_, phone_, email_, status, watched)
                              : show_pdf_share_panel(ui, path_, phone_, status, watched);
      if (wrote) ++writes;
      if (with_field) (void)text_field(ui, "note", note);
    });
  }
  Harness h;
  std::string path_, phone_, email_;
  std::string status;
  std::string error;
  OpenerAnswers answers;
  bool watch_answers = false;
  int writes = 0;
  // A text field beside the panel, for a copy the user makes in it.
  bool with_field = false;
  std::string note;
};

TEST_F(SharePanel, EmptyPathDrawsNothing) {
  show("", "98765 43210", "a@b.in");
  EXPECT_TRUE(h.items().empty());
}

TEST_F(SharePanel, OneRowWithTheLabelAndFiveSmallButtons) {
  show(kPath, "98765 43210", "a@b.in");
  EXPECT_EQ(h.texts(), (std::vector<std::string>{std::string("PDF: ") + kPath, "Copy path", "Open folder", "WhatsApp",
                                                 "SMS", "Email"}));
  const ProbeItem* copy = h.find("Copy path");
  const ProbeItem* email = h.find("Email");
  ASSERT_TRUE(copy && email);
  EXPECT_EQ(copy->kind, "small_button");
  EXPECT_LT(copy->max.x, email->min.x);
  EXPECT_NEAR(copy->min.y, email->min.y, 0.5);
  EXPECT_EQ(h.find("WhatsApp")->tooltip, "Opens chat with party phone; attach PDF from folder");
  EXPECT_EQ(h.find("SMS")->tooltip, "Opens the SMS app with a prefilled message");
  EXPECT_EQ(email->tooltip, "Opens your email client with subject/body; attach the PDF");
  // The tooltips follow the phone every frame.
  phone_ = "";
  h.frame();
  EXPECT_EQ(h.find("WhatsApp")->tooltip, "Opens WhatsApp Web; path copied — attach PDF from folder");
  EXPECT_EQ(h.find("SMS")->tooltip, "Opens SMS compose (add number manually); path copied");
}

// However long the path, the five buttons stand whole on the row; the path gives up the room
// they need, ending in "…" and showing whole on hover, and only then.
TEST(SharePanelRow, ALongPathGivesWayToTheButtons) {
  const std::string long_path = "/home/u/Documents/" + std::string(260, 'x') + "/INV-0007.pdf";
  struct Case {
    ImVec2 display;
    std::string path;
    bool cut;
  };
  const Case cases[] = {
      {kSmallestWindow, kPath, false},
      {kDefaultWindow, kPath, false},
      {kSmallestWindow, long_path, true},
      {kDefaultWindow, long_path, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.display.x)) + " wide, path of " + std::to_string(c.path.size()));
    HarnessOptions o = no_db();
    o.display = c.display;
    Harness h(o);
    std::string status;
    h.show([&](Ui& ui) { (void)show_pdf_share_panel(ui, c.path, "", "", status); });
    const std::string whole = "PDF: " + c.path;
    const ProbeItem* shown = h.find(whole);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->label.ends_with("…"), c.cut) << shown->label;
    EXPECT_EQ(shown->tooltip, c.cut ? whole : "");
    float left = shown->max.x;
    for (const char* caption : {"Copy path", "Open folder", "WhatsApp", "SMS", "Email"}) {
      SCOPED_TRACE(caption);
      const ProbeItem* b = h.find(caption);
      ASSERT_NE(b, nullptr);
      EXPECT_GT(b->min.x, left);
      EXPECT_LE(b->max.x, h.page_area().Max.x + 0.5f);
      EXPECT_FLOAT_EQ(b->clip_min.x, b->min.x);
      EXPECT_FLOAT_EQ(b->clip_max.x, b->max.x) << "cut off at the page's edge";
      left = b->max.x;
    }
  }
}

TEST_F(SharePanel, CopyPathAndOpenFolder) {
  show(kPath, "", "");
  ASSERT_TRUE(h.click("Copy path"));
  EXPECT_EQ(status, "PDF path copied — paste into WhatsApp / email.");
  EXPECT_EQ(h.clipboard(), kPath);
  EXPECT_EQ(writes, 1);

  status = "unchanged";
  ASSERT_TRUE(h.click("Open folder"));
  EXPECT_EQ(h.fakes().opened, std::vector<std::string>{"/home/u/Documents/Quorvanest"});
  EXPECT_EQ(status, "unchanged");
  // A failing open says nothing either; a path without a folder opens nothing.
  h.fakes().open_results.push_back(fail("no file manager"));
  ASSERT_TRUE(h.click("Open folder"));
  EXPECT_EQ(status, "unchanged");
  path_ = "INV-0007.pdf";
  h.frame();
  ASSERT_TRUE(h.click("Open folder"));
  EXPECT_EQ(h.fakes().opened.size(), 2u);
  EXPECT_EQ(writes, 1);
}

TEST_F(SharePanel, SendButtonsWithAPartyPhoneAndEmail) {
  show(kPath, "98765 43210", " accounts@acme.in ");
  ASSERT_TRUE(h.click("WhatsApp"));
  EXPECT_EQ(status, "WhatsApp chat opened; PDF path copied — attach the file.");
  EXPECT_EQ(h.fakes().opened.back(), whatsapp_link(kPath, "98765 43210"));
  EXPECT_EQ(h.clipboard(), kPath);

  ASSERT_TRUE(h.click("SMS"));
  EXPECT_EQ(status, "SMS compose opened; PDF path copied.");
  EXPECT_EQ(h.fakes().opened.back().rfind("sms:919876543210?body=", 0), 0u);
  EXPECT_EQ(h.clipboard(), kPath);

  ASSERT_TRUE(h.click("Email"));
  EXPECT_EQ(status, "Email compose opened; PDF path copied — attach the file.");
  EXPECT_EQ(h.fakes().opened.back().rfind("mailto:accounts@acme.in?subject=Document%3A%20INV-0007.pdf&body=", 0), 0u);
  EXPECT_EQ(h.clipboard(), kPath);
  EXPECT_EQ(writes, 3);
}

TEST_F(SharePanel, SendButtonsWithoutPhoneOrEmail) {
  show(kPath, "", "", false);  // the note editor's form: no e-mail at all
  ASSERT_TRUE(h.click("WhatsApp"));
  EXPECT_EQ(status, "WhatsApp opened (no party phone); path copied — attach the file.");
  EXPECT_EQ(h.fakes().opened.back().rfind("https://web.whatsapp.com/send?text=", 0), 0u);
  ASSERT_TRUE(h.click("SMS"));
  EXPECT_EQ(h.fakes().opened.back().rfind("sms:?body=", 0), 0u);
  ASSERT_TRUE(h.click("Email"));
  EXPECT_EQ(h.fakes().opened.back().rfind("mailto:?subject=", 0), 0u);
}

TEST_F(SharePanel, FailedOpensSayWhyAndCopyThePreparedText) {
  show(kPath, "98765 43210", "a@b.in");
  h.fakes().clipboard.clear();
  h.fakes().open_results.push_back(fail("no browser"));
  ASSERT_TRUE(h.click("WhatsApp"));
  EXPECT_EQ(status, "Could not open WhatsApp: no browser");
  EXPECT_TRUE(h.fakes().clipboard.empty());  // unchanged

  h.fakes().open_results.push_back(fail("no handler for sms:"));
  ASSERT_TRUE(h.click("SMS"));
  EXPECT_EQ(status, "SMS open failed (no handler for sms:); message copied to clipboard.");
  EXPECT_EQ(h.clipboard(), std::string("Please find document INV-0007.pdf. Path: ") + kPath);

  h.fakes().open_results.push_back(fail("no mail client"));
  ASSERT_TRUE(h.click("Email"));
  EXPECT_EQ(status, "Email open failed (no mail client); text copied to clipboard.");
  EXPECT_EQ(h.clipboard(), std::string("Document: INV-0007.pdf\n\nPlease find the document attached (or at the path "
                                       "below).\n\nINV-0007.pdf\n") +
                               kPath + "\n");
  EXPECT_EQ(writes, 3);
}

// A link's opener that starts and then gives up: the success text shows first, then the same
// failure text and clipboard step as a link that cannot start at all.
TEST_F(SharePanel, AnOpenerThatFailsLaterSaysWhatAFailedStartSays) {
  watch_answers = true;
  show(kPath, "98765 43210", "a@b.in");
  struct Case {
    const char* button;
    const char* opened;
    std::string failed;
    std::string clipboard;  // after the failure
  };
  const Case cases[] = {
      {"WhatsApp", "WhatsApp chat opened; PDF path copied — attach the file.",
       "Could not open WhatsApp: xdg-open exited with status 3", kPath},
      {"SMS", "SMS compose opened; PDF path copied.",
       "SMS open failed (xdg-open exited with status 3); message copied to clipboard.",
       std::string("Please find document INV-0007.pdf. Path: ") + kPath},
      {"Email", "Email compose opened; PDF path copied — attach the file.",
       "Email open failed (xdg-open exited with status 3); text copied to clipboard.",
       std::string("Document: INV-0007.pdf\n\nPlease find the document attached (or at the path below).\n\n"
                   "INV-0007.pdf\n") + kPath + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    h.fakes().open_answers.push_back(fail("xdg-open exited with status 3"));
    h.fakes().open_answers.push_back({});  // a second click opens
    ASSERT_TRUE(h.click(c.button));
    EXPECT_EQ(status, c.failed);
    EXPECT_EQ(h.clipboard(), c.clipboard);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(h.click(c.button));
    h.frame();
    EXPECT_EQ(status, c.opened);
    EXPECT_EQ(h.clipboard(), kPath);
  }
}

// A link's opener that gives up after the user went on (a save wrote its text, the line's time
// ran out, something was copied): its failure never hides the newer text, standing on the
// error line instead, and its clipboard step runs only while nothing was copied since the start,
// by the program (the same path too, or the user's copy in a text field) or by another program,
// the failure otherwise saying nothing of the clipboard. Who holds the clipboard is asked of the
// platform, never read from it, and only by a failure that has a clipboard step.
TEST_F(SharePanel, ALateFailureLeavesWhatCameSinceAlone) {
  StubPrograms bin(h.env());
  h.fakes().real_opener = true;
  watch_answers = true;
  with_field = true;
  show(kPath, "98765 43210", "a@b.in");
  const std::string opener = default_opener();
  const std::string why = opener + " exited with status 3";
  const std::string saved = "Invoice INV-0002 saved (Draft)";
  const std::string copied = "PDF path copied — paste into WhatsApp / email.";
  const std::string sms = std::string("Please find document INV-0007.pdf. Path: ") + kPath;
  const std::string mail = std::string("Document: INV-0007.pdf\n\nPlease find the document attached (or at the path "
                                       "below).\n\nINV-0007.pdf\n") + kPath + "\n";
  enum class Since {
    Nothing,
    OwnCopy,    // "Copy path" clicked: the same path, copied again on purpose
    OtherCopy,  // another program took the clipboard
    FieldCopy,  // the user copied a text field's text with Ctrl+C
    NoAnswer,   // a platform that cannot say who holds the clipboard
  };
  struct Case {
    const char* name;
    const char* button;
    std::optional<std::string> newer;  // the success line's text meanwhile; none: the click's
    Since since;
    std::string status, error, clipboard;  // once the opener gave up
    bool owner_asked;
  };
  const Case cases[] = {
      {"still shown", "WhatsApp", {}, Since::Nothing, "Could not open WhatsApp: " + why, "", kPath, false},
      {"a save's text since", "WhatsApp", saved, Since::Nothing, saved, "Could not open WhatsApp: " + why, kPath,
       false},
      {"the line's time ran out", "WhatsApp", "", Since::Nothing, "", "Could not open WhatsApp: " + why, kPath, false},
      {"another copy since", "WhatsApp", {}, Since::OtherCopy, "Could not open WhatsApp: " + why, "",
       "27ABCDE1234F1Z5", false},
      {"nothing copied since", "SMS", {}, Since::Nothing,
       "SMS open failed (" + why + "); message copied to clipboard.", "", sms, true},
      {"the path copied again since", "SMS", {}, Since::OwnCopy, copied, "SMS open failed (" + why + ").", kPath,
       true},
      {"another program copied since", "SMS", {}, Since::OtherCopy, "SMS open failed (" + why + ").", "",
       "27ABCDE1234F1Z5", true},
      {"no answer who holds it", "SMS", {}, Since::NoAnswer, "SMS open failed (" + why + ").", "", kPath, true},
      {"a copy in a text field since", "SMS", {}, Since::FieldCopy, "SMS open failed (" + why + ").", "", "USERCOPY1",
       true},
      {"nothing copied since", "Email", {}, Since::Nothing,
       "Email open failed (" + why + "); text copied to clipboard.", "", mail, true},
      {"both since", "Email", saved, Since::OtherCopy, saved, "Email open failed (" + why + ").", "27ABCDE1234F1Z5",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + ", " + c.name);
    std::filesystem::remove(bin.dir() / "release");
    std::filesystem::remove(bin.dir() / (opener + ".done"));
    bin.add(opener, 3, StubPrograms::held_until("release"));
    error.clear();
    h.fakes().clipboard_owner = 1;
    if (c.since == Since::NoAnswer) h.fakes().clipboard_owner.reset();
    ASSERT_TRUE(h.click(c.button));
    ASSERT_EQ(bin.args_of(opener).size(), 1u);
    ASSERT_EQ(h.clipboard(), kPath);
    if (c.newer) status = *c.newer;
    if (c.since == Since::OwnCopy) {
      ASSERT_TRUE(h.click("Copy path"));
    }
    if (c.since == Since::OtherCopy) {
      h.fakes().clipboard.push_back("27ABCDE1234F1Z5");
      h.fakes().clipboard_owner = 2;
    }
    if (c.since == Since::FieldCopy) {
      ASSERT_TRUE(h.copy_from_field("note", "USERCOPY1"));
      ASSERT_EQ(h.clipboard(), "USERCOPY1");
    }
    // Every copy notes who holds the clipboard after it; from here on only the failure asks.
    h.fakes().clipboard_owner_asked = 0;
    const std::string before = status;
    h.frame();
    write_file(bin.dir() / "release", "");
    ASSERT_TRUE(h.frames_until_answered([&] { return status != before || !error.empty(); }));
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(h.clipboard(), c.clipboard);
    EXPECT_EQ(h.fakes().clipboard_owner_asked > 0, c.owner_asked);
  }
}

}  // namespace
}  // namespace qv::test
