#include "ui/kit/share_panel.h"

#include <filesystem>

#include "platform/text.h"
#include "platform/utf8.h"
#include "ui/kit/layout.h"
#include "ui/kit/widgets.h"

namespace qv {

namespace {

constexpr const char* kChatHost = "https://wa.me/";
constexpr const char* kWebSend = "https://web.whatsapp.com/send";

bool reachable(std::string_view digits) { return digits.size() >= 10; }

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

bool pdf_share_panel(Ui& ui, const std::string& path, std::string& status, const std::string& phone,
                     const std::string& email) {
  bool wrote = false;
  const bool has_phone = reachable(whatsapp_phone(phone));
  begin_row(ui);
  small_text(ui, "PDF: " + path);

  if (small_button(ui, "Copy path")) {
    ui.copy_text(path);
    status = "PDF path copied — paste into WhatsApp / email.";
    wrote = true;
  }

  if (small_button(ui, "Open folder")) {
    // A path without a folder part, or a folder that cannot be opened, does nothing.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) (void)ui.open_target(folder);
  }

  if (small_button(ui, "WhatsApp",
                   has_phone ? "Opens chat with party phone; attach PDF from folder"
                             : "Opens WhatsApp Web; path copied — attach PDF from folder")) {
    if (auto r = ui.open_target(whatsapp_link(path, phone)); r) {
      ui.copy_text(path);
      status = has_phone ? "WhatsApp chat opened; PDF path copied — attach the file."
                         : "WhatsApp opened (no party phone); path copied — attach the file.";
    } else {
      status = "Could not open WhatsApp: " + r.error();
    }
    wrote = true;
  }

  if (small_button(ui, "SMS",
                   has_phone ? "Opens the SMS app with a prefilled message"
                             : "Opens SMS compose (add number manually); path copied")) {
    if (auto r = ui.open_target(sms_link(path, phone)); r) {
      ui.copy_text(path);
      status = "SMS compose opened; PDF path copied.";
    } else {
      ui.copy_text(sms_text(path));
      status = "SMS open failed (" + r.error() + "); message copied to clipboard.";
    }
    wrote = true;
  }

  if (small_button(ui, "Email", "Opens your email client with subject/body; attach the PDF")) {
    if (auto r = ui.open_target(mailto_link(path, email)); r) {
      ui.copy_text(path);
      status = "Email compose opened; PDF path copied — attach the file.";
    } else {
      ui.copy_text(email_subject(path) + "\n\n" + email_body(path));
      status = "Email open failed (" + r.error() + "); text copied to clipboard.";
    }
    wrote = true;
  }
  end_row(ui);
  return wrote;
}

bool show_pdf_share_panel(Ui& ui, const std::string& path, const std::string& phone, const std::string& email,
                          std::string& status) {
  if (path.empty()) return false;
  return pdf_share_panel(ui, path, status, phone, email);
}

bool show_pdf_share_panel(Ui& ui, const std::string& path, const std::string& phone, std::string& status) {
  return show_pdf_share_panel(ui, path, phone, std::string(), status);
}

}  // namespace qv
