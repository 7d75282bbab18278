/*
 * Checks how rupee amounts are written in words, using Indian grouping into thousand, lakh and
 * crore, with paise after "and". The cases cover invalid and non-positive input, rounding of paise
 * and its carry into rupees, and an exhaustive sweep of two-decimal amounts. The sweep is compared
 * against a reference text built from exact integer rupees and paise. Amounts past nineteen
 * hundred crore are also checked; there the crore count is itself written in words. The helpers
 * for whole numbers, values under 100 and values under 2000 are checked directly.
 */
#include "models/amount_in_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace qv {
namespace {

TEST(AmountInWords, IndianGroupingAndPaise) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double amount;
    const char* words;
  };
  // Negative, NaN and infinite amounts all read as zero rupees. The literal 1.005 is stored as a
  // double just under 1.005, so it rounds to no paise.
  const Case cases[] = {
      {0, "Rupees Zero only"},
      {-5, "Rupees Zero only"},
      {kNaN, "Rupees Zero only"},
      {kInf, "Rupees Zero only"},
      {-kInf, "Rupees Zero only"},
      {1, "Rupees One only"},
      {21, "Rupees Twenty-One only"},
      {100, "Rupees One Hundred only"},
      {101, "Rupees One Hundred One only"},
      {118, "Rupees One Hundred Eighteen only"},
      {1500, "Rupees One Thousand Five Hundred only"},
      {100000, "Rupees One Lakh only"},
      {110000, "Rupees One Lakh Ten Thousand only"},
      {10000000, "Rupees One Crore only"},
      {10010000, "Rupees One Crore Ten Thousand only"},
      {100000000, "Rupees Ten Crore only"},
      {1234567.89, "Rupees Twelve Lakh Thirty-Four Thousand Five Hundred Sixty-Seven and Eighty-Nine Paise only"},
      {0.50, "Rupees Zero and Fifty Paise only"},
      {99.99, "Rupees Ninety-Nine and Ninety-Nine Paise only"},
      {10.01, "Rupees Ten and One Paise only"},
      {1.005, "Rupees One only"},
      {19990000000, "Rupees Nineteen Hundred Ninety-Nine Crore only"},
      {19999999999.99,
       "Rupees Nineteen Hundred Ninety-Nine Crore Ninety-Nine Lakh Ninety-Nine Thousand Nine Hundred Ninety-Nine "
       "and Ninety-Nine Paise only"},
  };
  for (const auto& c : cases) EXPECT_EQ(amount_in_words(c.amount), c.words) << c.amount;
}

// Paise that round to a whole rupee carry into the rupees instead of being dropped.
TEST(AmountInWords, PaiseRoundingUpCarryIntoTheRupees) {
  struct Case {
    double amount;
    const char* words;
  };
  // Paise of 99.5 or more round up to a whole rupee. So 10.999 becomes 11 and 99.996 becomes 100,
  // while 0.994 keeps 99 paise and 0.004 drops to nothing.
  const Case cases[] = {
      {10.999, "Rupees Eleven only"},
      {0.999, "Rupees One only"},
      {99.996, "Rupees One Hundred only"},
      {0.994, "Rupees Zero and Ninety-Nine Paise only"},
      {0.004, "Rupees Zero only"},
  };
  for (const auto& c : cases) EXPECT_EQ(amount_in_words(c.amount), c.words) << c.amount;
}

// Builds the expected text from exact rupees and paise. number_in_words(0) is empty, so zero
// rupees is spelled out here, and zero paise adds nothing.
std::string split_words(std::uint64_t rupees, std::uint64_t paise) {
  std::string out = "Rupees " + (rupees > 0 ? number_in_words(rupees) : std::string("Zero"));
  if (paise > 0) out += " and " + number_in_words(paise) + " Paise";
  return out + " only";
}

// Every amount written with two decimals reads as exactly its rupees and paise.
TEST(AmountInWords, EveryTwoDecimalAmountKeepsItsRupeesAndPaise) {
  // Start points are in cents, and each run covers 200,001 consecutive values. The last run starts
  // at 19,999,999,000 rupees and ends at 20,000,001,000 rupees, so it crosses two thousand crore.
  const std::uint64_t starts[] = {0, 99'999'000, 1'234'567'800, 1'999'999'900'000};
  for (std::uint64_t start : starts) {
    for (std::uint64_t cents = start; cents <= start + 200'000; ++cents) {
      // Dividing by 100 gives only the nearest double to the intended amount. Each comparison
      // therefore checks that rounding recovers exactly those rupees and paise.
      const double amount = static_cast<double>(cents) / 100;
      ASSERT_EQ(amount_in_words(amount), split_words(cents / 100, cents % 100)) << cents;
    }
  }
}

TEST(AmountInWords, TwoThousandCroreAndBeyondAreWrittenWithoutCrashing) {
  // Past 1999 crore, the count of crores is written as a full number, so 2000 crore reads Two
  // Thousand Crore rather than Twenty Hundred Crore.
  EXPECT_EQ(amount_in_words(20'000'000'000.0), "Rupees Two Thousand Crore only");
  EXPECT_EQ(amount_in_words(25'000'000'000.0), "Rupees Two Thousand Five Hundred Crore only");
  EXPECT_EQ(amount_in_words(25'000'000'100.25),
            "Rupees Two Thousand Five Hundred Crore One Hundred and Twenty-Five Paise only");
  // A crore count of a crore or more repeats the word.
  EXPECT_EQ(amount_in_words(1e14), "Rupees One Crore Crore only");
  // The crore count itself can exceed a crore, so the 64-bit maximum nests a second Crore group
  // inside the first.
  EXPECT_EQ(number_in_words(std::numeric_limits<std::uint64_t>::max()),
            "One Lakh Eighty-Four Thousand Four Hundred Sixty-Seven Crore Forty-Four Lakh Seven Thousand Three "
            "Hundred Seventy Crore Ninety-Five Lakh Fifty-One Thousand Six Hundred Fifteen");
  // Past the 64-bit range the whole rupees are written from their exact digits.
  EXPECT_EQ(amount_in_words(1e21), "Rupees One Crore Crore Crore only");
  // For the largest double only the two ends of the text are checked.
  const std::string huge = amount_in_words(std::numeric_limits<double>::max());
  EXPECT_TRUE(huge.starts_with("Rupees ")) << huge;
  EXPECT_TRUE(huge.ends_with(" Sixty-Eight only")) << huge;
}

// Unlike amount_in_words, number_in_words gives an empty text for 0. words_under_2000 writes 1500
// as Fifteen Hundred, the form used for crore counts up to 1999, whereas amount_in_words(1500)
// reads One Thousand Five Hundred.
TEST(NumberInWords, BuildingBlocks) {
  struct Case {
    std::uint64_t n;
    const char* words;
  };
  const Case cases[] = {
      {0, ""},
      {7, "Seven"},
      {19, "Nineteen"},
      {20, "Twenty"},
      {99, "Ninety-Nine"},
      {110, "One Hundred Ten"},
      {1999, "One Thousand Nine Hundred Ninety-Nine"},
      {100'000'000'000, "Ten Thousand Crore"},
      {100'100'001, "Ten Crore One Lakh One"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_in_words(c.n), c.words) << c.n;
  EXPECT_EQ(words_under_100(0), "");
  EXPECT_EQ(words_under_100(40), "Forty");
  EXPECT_EQ(words_under_100(21), "Twenty-One");
  EXPECT_EQ(words_under_2000(1500), "Fifteen Hundred");
  EXPECT_EQ(words_under_2000(101), "One Hundred One");
  EXPECT_EQ(words_under_2000(1999), "Nineteen Hundred Ninety-Nine");
}

}  // namespace
}  // namespace qv
