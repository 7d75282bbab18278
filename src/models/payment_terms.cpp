/*
 * Reads the business's payment terms from its config text, one "name|days" or "name,days" per
 * line, and falls back to built-in terms when no line is usable. It also turns a term name into an
 * invoice's due date. due_date_for_terms parses the config again on every call and matches the
 * trimmed name exactly. Due dates are capped at 9999-12-31.
 */
#include "models/payment_terms.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

// Parsed days are clamped to 0..3650, so a stray large number cannot push due dates far out.
constexpr std::int64_t kMaxTermDays = 3650;

// An optional sign and one or more digits, nothing else, within the 64-bit range.
std::optional<std::int64_t> parse_days(std::string_view s) {
  std::string_view digits = s;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // from_chars takes a leading '-' but not '+'.
  std::string_view number = s.front() == '+' ? digits : s;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  // Digits beyond the 64-bit range fail with an error code, and the whole line is skipped.
  if (ec != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  return v;
}

std::optional<PaymentTerm> parse_term_line(std::string_view raw) {
  const std::string line = trim(raw);
  if (line.empty() || line.front() == '#') return std::nullopt;
  // A '|' is looked for first, so "Net 30, 2|10" gives the name "Net 30, 2" and 10 days; a comma
  // separates only when no bar is present.
  auto sep = line.find('|');
  if (sep == std::string::npos) sep = line.find(',');
  if (sep == std::string::npos) return std::nullopt;
  std::string name = trim(std::string_view(line).substr(0, sep));
  const std::string days_text = trim(std::string_view(line).substr(sep + 1));
  if (name.empty() || days_text.empty()) return std::nullopt;
  auto days = parse_days(days_text);
  if (!days) return std::nullopt;
  // Example: "Rush|-3" gives 0 days, and "Long|9000" gives 3650.
  std::int64_t d = *days < 0 ? 0 : (*days > kMaxTermDays ? kMaxTermDays : *days);
  return PaymentTerm{std::move(name), d};
}

}  // namespace

std::vector<PaymentTerm> builtin_payment_terms() {
  return {{"Due on receipt", 0}, {"Net 7", 7},   {"Net 15", 15}, {"Net 30", 30},
          {"Net 45", 45},        {"Net 60", 60}, {"Net 90", 90}};
}

std::vector<PaymentTerm> parse_payment_terms(const BusinessProfile& business) {
  std::vector<PaymentTerm> terms;
  std::string_view rest = business.payment_terms_config;
  while (!rest.empty()) {
    auto nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto term = parse_term_line(line)) terms.push_back(std::move(*term));
  }
  // A config with no valid line, such as only comments or malformed lines, also gives the built-in
  // list.
  if (terms.empty()) return builtin_payment_terms();
  return terms;
}

namespace {

std::string default_term_name(const BusinessProfile& business) {
  std::string name = trim(business.default_payment_terms);
  // A blank default falls back to "Net 30", a name the built-in list holds.
  return name.empty() ? "Net 30" : name;
}

}  // namespace

void apply_default_payment_terms(const BusinessProfile& business, Invoice& invoice) {
  invoice.payment_terms = default_term_name(business);
  invoice.due_date = due_date_for_terms(business, invoice.payment_terms, invoice.invoice_date);
}

Date due_date_for_terms(const BusinessProfile& business, std::string_view terms_name, Date date) {
  const auto terms = parse_payment_terms(business);
  std::string name = trim(terms_name);
  if (name.empty()) name = default_term_name(business);
  // parse_payment_terms never returns an empty list, so front() exists; an unmatched name takes
  // the first term, "Due on receipt" (0 days) among the built-ins.
  const PaymentTerm* picked = &terms.front();
  for (const auto& t : terms) {
    if (t.name == name) {
      picked = &t;
      break;
    }
  }
  return due_date_for_term(date, picked->days);
}

void follow_due_date(const BusinessProfile& business, Invoice& invoice, bool due_date_typed) {
  if (due_date_typed) return;
  invoice.due_date = due_date_for_terms(business, invoice.payment_terms, invoice.invoice_date);
}

Date due_date_for_term(Date invoice_date, std::int64_t days) {
  constexpr Date kLastStorableDate{std::chrono::year{9999}, std::chrono::December, std::chrono::day{31}};
  // An invalid invoice date is returned unchanged rather than shifted.
  if (!invoice_date.ok()) return invoice_date;
  const Date due = add_days(invoice_date, days);
  // Example: 9999-12-01 plus 60 days would pass the last storable date, so 9999-12-31 is returned.
  return due > kLastStorableDate ? kLastStorableDate : due;
}

}  // namespace qv
