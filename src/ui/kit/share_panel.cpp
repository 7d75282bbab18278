#include "ui/kit/share_panel.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/text.h"
#include "platform/utf8.h"
#include "ui/kit/layout.h"
#include "ui/kit/widgets.h"

namespace qv {

namespace {

constexpr const char* kChatHost = "https://wa.me/";
constexpr const char* kWebSend = "https://web.whatsapp.com/send";

bool reachable(std::string_view digits) { return digits.size() >= 10; }

// The row's buttons, in the order they stand.
constexpr const char* kShareButtons[] = {"Copy path", "Open folder", "WhatsApp", "SMS", "Email"};
enum ShareButton { kCopyPath, kOpenFolder, kWhatsApp, kSms, kEmail };

// The row's buttons stand whole in the room left to the right of the label; the label gives
// up what they need, cut with "…" (whole on hover).
void path_label(Ui& ui, const std::string& path) {
  ButtonOptions small;
  small.small = true;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  float buttons = 0;
  for (const char* caption : kShareButtons)
    buttons += spacing + button_size(ui, caption, small).x;
  fitted_label(ui, styled("PDF: " + path).small(), std::max(0.0f, row_space_left(ui) - buttons));
}

std::string whatsapp_text(std::string_view path) {
  return "Please find the document " + share_document_name(path) + ".\nSaved at:\n" + std::string(path);
}
std::string sms_text(std::string_view path) {
  return "Please find document " + share_document_name(path) + ". Path: " + std::string(path);
}
std::string email_subject(std::string_view path) { return "Document: " + share_document_name(path); }
std::string email_body(std::string_view path) {
  return "Please find the document attached (or at the path below).\n\n" + share_document_name(path) + "\n" +
         std::string(path) + "\n";
}

std::string encode(std::string_view text, char keep) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || (keep && ch == keep)) {
      out += ch;
    } else if (c == ' ') {
      out += "%20";
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string percent_encode(std::string_view text) { return encode(text, 0); }

std::string whatsapp_phone(std::string_view phone) {
  std::string digits;
  for (char c : phone) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (digits.size() == 10 && digits[0] >= '6' && digits[0] <= '9') return "91" + digits;
  return digits;
}

std::string share_document_name(std::string_view path) {
  std::string name = std::filesystem::path(std::string(path)).filename().string();
  if (name.empty() || !is_valid_utf8(name)) return "invoice.pdf";
  return name;
}

std::string whatsapp_link(std::string_view path, std::string_view phone) {
  std::string digits = whatsapp_phone(phone);
  std::string text = percent_encode(whatsapp_text(path));
  if (reachable(digits)) return kChatHost + digits + "?text=" + text;
  return std::string(kWebSend) + "?text=" + text;
}

std::string sms_link(std::string_view path, std::string_view phone) {
  std::string digits = whatsapp_phone(phone);
  std::string body = percent_encode(sms_text(path));
  if (reachable(digits)) return "sms:" + digits + "?body=" + body;
  return "sms:?body=" + body;
}

std::string mailto_link(std::string_view path, std::string_view email) {
  std::string address = trim(email);
  std::string query = "?subject=" + percent_encode(email_subject(path)) + "&body=" + percent_encode(email_body(path));
  if (address.empty()) return "mailto:" + query;
  return "mailto:" + encode(address, '@') + query;
}

namespace {

// A failure's text for the opener's error text; it runs its own clipboard step when `may_copy`
// and leaves the clipboard (and its words about it) out otherwise.
using FailureWords = std::function<std::string(const std::string& opener_error, bool may_copy)>;

// Whether a link's failure has a clipboard step of its own (WhatsApp's has none).
enum class OnFailure { Says, Copies };

// One send: the link's opener started (the path goes on the clipboard, the text says it
// opened), or not (the failure's text, and its own clipboard step); a start's later failure
// does what a failed start does, in the success text's place, but its clipboard step only
// while nothing was copied since the start put the path there, by this program or another:
// what the user copied since stays. Whether anything was is asked of the window system, never
// of the clipboard's owner, so a failure never waits on another program.
void send(Ui& ui, const std::string& link, const std::string& path, std::string& status, OpenerAnswers* answers,
          std::string opened, OnFailure on_failure, FailureWords failed) {
  auto started = ui.open_watched(link);
  if (!started) {
    status = failed(started.error(), true);
    return;
  }
  ui.copy_text(path);
  status = opened;
  if (!answers) return;
  OpenerAnswers::FailureText later;
  if (on_failure == OnFailure::Copies && ui.clipboard) {
    later = [clipboard = ui.clipboard, since = ui.clipboard->mark(), failed = std::move(failed)](const std::string& e) {
      return failed(e, clipboard->untouched_since(since));
    };
  } else {
    later = [failed = std::move(failed)](const std::string& e) { return failed(e, false); };
  }
  answers->await(std::move(*started), std::move(opened), std::move(later), OpenerAnswers::Line::Success);
}

}  // namespace

bool pdf_share_panel(Ui& ui, const std::string& path, std::string& status, const std::string& phone,
                     const std::string& email, OpenerAnswers* answers) {
  bool wrote = false;
  const bool has_phone = reachable(whatsapp_phone(phone));
  // The failure's clipboard step runs when the failure comes, frames later: through the
  // session's clipboard, not this frame's Ui.
  const auto copy = [clipboard = ui.clipboard](const std::string& text) {
    if (clipboard) clipboard->copy(text);
  };
  begin_row(ui);
  path_label(ui, path);

  if (small_button(ui, kShareButtons[kCopyPath])) {
    ui.copy_text(path);
    status = "PDF path copied — paste into WhatsApp / email.";
    wrote = true;
  }

  if (small_button(ui, kShareButtons[kOpenFolder])) {
    // A path without a folder part, or a folder that cannot be opened, does nothing.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) (void)ui.open_target(folder);
  }

  if (small_button(ui, kShareButtons[kWhatsApp],
                   has_phone ? "Opens chat with party phone; attach PDF from folder"
                             : "Opens WhatsApp Web; path copied — attach PDF from folder")) {
    send(ui, whatsapp_link(path, phone), path, status, answers,
         has_phone ? "WhatsApp chat opened; PDF path copied — attach the file."
                   : "WhatsApp opened (no party phone); path copied — attach the file.",
         OnFailure::Says, [](const std::string& e, bool) { return "Could not open WhatsApp: " + e; });
    wrote = true;
  }

  if (small_button(ui, kShareButtons[kSms],
                   has_phone ? "Opens the SMS app with a prefilled message"
                             : "Opens SMS compose (add number manually); path copied")) {
    send(ui, sms_link(path, phone), path, status, answers, "SMS compose opened; PDF path copied.", OnFailure::Copies,
         [copy, text = sms_text(path)](const std::string& e, bool may_copy) {
           if (!may_copy) return "SMS open failed (" + e + ").";
           copy(text);
           return "SMS open failed (" + e + "); message copied to clipboard.";
         });
    wrote = true;
  }

  if (small_button(ui, kShareButtons[kEmail], "Opens your email client with subject/body; attach the PDF")) {
    send(ui, mailto_link(path, email), path, status, answers,
         "Email compose opened; PDF path copied — attach the file.", OnFailure::Copies,
         [copy, text = email_subject(path) + "\n\n" + email_body(path)](const std::string& e, bool may_copy) {
           if (!may_copy) return "Email open failed (" + e + ").";
           copy(text);
           return "Email open failed (" + e + "); text copied to clipboard.";
         });
    wrote = true;
  }
  end_row(ui);
  return wrote;
}

bool show_pdf_share_panel(Ui& ui, const std::string& path, const std::string& phone, const std::string& email,
                          std::string& status, OpenerAnswers* answers) {
  if (path.empty()) return false;
  return pdf_share_panel(ui, path, status, phone, email, answers);
}

bool show_pdf_share_panel(Ui& ui, const std::string& path, const std::string& phone, std::string& status,
                          OpenerAnswers* answers) {
  return show_pdf_share_panel(ui, path, phone, std::string(), status, answers);
}

}  // namespace qv
