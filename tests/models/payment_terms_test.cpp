/*
 * Checks how the profile's payment-terms text is parsed into named day counts, and how the default
 * or chosen term sets an invoice's due date. Each line of the text is name|days, or name,days.
 * When no line parses, the built-in list is used. Due dates are held at the last storable day. The
 * last test steps one invoice through follow_due_date, so each step starts from the state the one
 * before it left.
 */
#include "models/payment_terms.h"

#include <gtest/gtest.h>

#include <string>

#include "fixed_clock.h"

namespace qv {
namespace {

std::string listing(const std::vector<PaymentTerm>& terms) {
  std::string out;
  for (const auto& t : terms) out += "[" + t.name + "=" + std::to_string(t.days) + "]";
  return out;
}

// The text goes into an otherwise default BusinessProfile, so only the terms setting differs.
std::vector<PaymentTerm> parse(std::string config) {
  BusinessProfile b;
  b.payment_terms_config = std::move(config);
  return parse_payment_terms(b);
}

const std::string kBuiltin = "[Due on receipt=0][Net 7=7][Net 15=15][Net 30=30][Net 45=45][Net 60=60][Net 90=90]";

TEST(PaymentTerms, ParsingRules) {
  struct Case {
    const char* name;
    const char* config;
    std::string expected;
  };
  // A line is skipped if its name or days is empty, if the days carry trailing text, a lone or
  // doubled sign or a second bar, or if the number overflows 64 bits. A number that fits is
  // clamped to 0..3650. The bar splits before a comma, and duplicate names are kept in order.
  const Case cases[] = {
      {"two terms in order", "Net 10|10\nNet 20|20", "[Net 10=10][Net 20=20]"},
      {"empty text", "", kBuiltin},
      {"nothing parses", "junk\n# comment\n|5", kBuiltin},
      {"blank, spaces and comments skipped", "\n   \n  # Net 5|5\nNet 5|5\n", "[Net 5=5]"},
      {"CRLF line ends", "Net 10|10\r\nNet 20|20\r\n", "[Net 10=10][Net 20=20]"},
      {"surrounding spaces trimmed", "  Net 10 |  10  ", "[Net 10=10]"},
      {"negative is 0", "Advance|-5", "[Advance=0]"},
      {"above 3650 is 3650", "Long|5000", "[Long=3650]"},
      {"plus sign", "X|+15", "[X=15]"},
      {"sign alone", "X|+\nY|-\nZ|1", "[Z=1]"},
      {"trailing text", "X|15 days\nZ|1", "[Z=1]"},
      {"empty name or days", "|30\nName|\nZ|1", "[Z=1]"},
      {"beyond 64 bits", "Big|99999999999999999999\nZ|1", "[Z=1]"},
      {"64-bit extremes clamp", "Max|9223372036854775807\nMin|-9223372036854775808", "[Max=3650][Min=0]"},
      {"comma separator", "Net 10,10", "[Net 10=10]"},
      {"bar wins over comma", "A, B|10", "[A, B=10]"},
      {"second bar in days", "a|b|30\nZ|1", "[Z=1]"},
      {"double sign", "X|+-5\nZ|1", "[Z=1]"},
      {"duplicates stay", "Net 10|10\nNet 10|12", "[Net 10=10][Net 10=12]"},
      {"last line without line feed", "A|1\nB|2", "[A=1][B=2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(listing(parse(c.config)), c.expected) << c.name;
}

TEST(PaymentTerms, DefaultTermGivesTheDueDate) {
  struct Case {
    const char* config;
    const char* default_name;
    const char* terms;
    const char* due;
  };
  // From 2025-01-10, Net 45 gives 2025-02-24. A blank default gives Net 30, 2025-02-09. The name
  // is trimmed but matched with case, and among duplicates the first one's days, 14, count. "Net
  // 7" is missing from the custom list, so it gets Month's 30 days.
  const Case cases[] = {
      {"", "Net 45", "Net 45", "2025-02-24"},
      {"", "   ", "Net 30", "2025-02-09"},
      {"", " Net 15 ", "Net 15", "2025-01-25"},
      // No match: the name stays, the days are the first term's.
      {"", "net 45", "net 45", "2025-01-10"},
      {"Two weeks|14\nTwo weeks|20", "Two weeks", "Two weeks", "2025-01-24"},
      {"Month|30", "Net 7", "Net 7", "2025-02-09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.default_name);
    BusinessProfile b;
    b.payment_terms_config = c.config;
    b.default_payment_terms = c.default_name;
    Invoice inv;
    inv.invoice_date = day_of("2025-01-10");
    apply_default_payment_terms(b, inv);
    EXPECT_EQ(inv.payment_terms, c.terms);
    EXPECT_EQ(ymd(inv.due_date), c.due);
  }
}

TEST(PaymentTerms, DueDateOfATerm) {
  struct Case {
    const char* invoice_date;
    std::int64_t days;
    const char* due;
  };
  const Case cases[] = {
      {"2025-04-01", 30, "2025-05-01"},
      {"2025-04-01", 0, "2025-04-01"},
      {"2024-02-15", 14, "2024-02-29"},  // leap year
      {"2025-12-20", 15, "2026-01-04"},
      {"9999-12-01", 3650, "9999-12-31"},  // past the last storable day: that day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.invoice_date);
    // 9999-12-01 plus 3650 days is held at 9999-12-31.
    EXPECT_EQ(ymd(due_date_for_term(day_of(c.invoice_date), c.days)), c.due);
  }
  // A default-constructed Date gives a failed result rather than a due date.
  EXPECT_FALSE(due_date_for_term(Date{}, 30).ok());
}

TEST(PaymentTerms, DefaultTermNeverGivesADueDatePastTheLastStorableDay) {
  BusinessProfile b;
  b.default_payment_terms = "Net 90";
  Invoice inv;
  inv.invoice_date = day_of("9999-12-01");
  apply_default_payment_terms(b, inv);
  EXPECT_EQ(ymd(inv.due_date), "9999-12-31");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// While the user has not typed a due date, it follows the invoice date and the terms; a typed
// one stays whatever the date or terms become.
TEST(PaymentTerms, TheDueDateFollowsTheDateAndTermsUntilTyped) {
  BusinessProfile b = BusinessProfile::defaults();
  Invoice inv = Invoice::make();
  inv.invoice_date = Date{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{15}};
  apply_default_payment_terms(b, inv);  // Net 30
  struct Step {
    const char* what;
    Date date;
    const char* terms;
    bool typed;
    Date due;
  };
  using std::chrono::year, std::chrono::month, std::chrono::day;
  const Date typed_due{year{2025}, month{12}, day{1}};
  // The steps run in order on the same invoice. Unknown "Net 11" takes the first term's days, 0
  // here, since the due date equals the invoice date.
  const Step steps[] = {
      {"dated a week earlier", Date{year{2025}, month{6}, day{8}}, "Net 30", false, Date{year{2025}, month{7}, day{8}}},
      {"terms changed", Date{year{2025}, month{6}, day{8}}, "Net 7", false, Date{year{2025}, month{6}, day{15}}},
      {"blank terms take the default", Date{year{2025}, month{6}, day{8}}, "", false, Date{year{2025}, month{7}, day{8}}},
      {"unknown terms take the first", Date{year{2025}, month{6}, day{8}}, "Net 11", false, Date{year{2025}, month{6}, day{8}}},
      {"typed due date kept", Date{year{2025}, month{1}, day{1}}, "Net 90", true, typed_due},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    inv.invoice_date = s.date;
    inv.payment_terms = s.terms;
    // The typed date is set before the call, and typed=true tells follow_due_date to leave it even
    // after the date and terms change.
    if (s.typed) inv.due_date = typed_due;
    follow_due_date(b, inv, s.typed);
    EXPECT_EQ(inv.due_date, s.due);
  }
}

}  // namespace
}  // namespace qv
