#pragma once
// Amounts in words in the Indian system (crore, lakh, thousand, hundred), as printed under
// an invoice's grand total: "Rupees One Hundred Eighteen and Fifty Paise only".
#include <cstdint>
#include <string>

namespace qv {

// Words for a < 100 ("Twenty-One"); 0 gives the empty text.
[[nodiscard]] std::string words_under_100(unsigned a);
// Words for a < 2000, hundreds without "and" ("One Hundred One", "Fifteen Hundred").
[[nodiscard]] std::string words_under_2000(unsigned a);
// Words for a whole number; 0 gives the empty text. A crore count of 2000 or more is itself
// written in words ("Two Thousand Five Hundred Crore").
[[nodiscard]] std::string number_in_words(std::uint64_t n);

// "Rupees ... only", with " and ... Paise" when the amount has paise. The amount is rounded
// to whole paise first, so 10.999 reads as eleven rupees. Zero, negative and non-finite
// amounts give "Rupees Zero only".
[[nodiscard]] std::string amount_in_words(double amount);

}  // namespace qv
