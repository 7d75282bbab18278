/*
 * Runs the two GSTIN rules over tables of cases, each under SCOPED_TRACE so a failure names its
 * input. normalized_gstin trims the typed text, upper-cases it and refuses any other length than
 * 15, while check_gstin_state compares the first two characters of a GSTIN with a state code.
 */
#include "models/gstin.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Gstin, Normalisation) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  // Blank input, even spaces alone, is stored as an empty GSTIN. The length is counted after
  // trimming and in bytes, so the last case, 15 characters with a two-byte letter, is refused.
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"27aapfu0939f1zv", "27AAPFU0939F1ZV"},
      {" 27AAPFU0939F1ZV\t", "27AAPFU0939F1ZV"},
      {"27AAPFU0939F1Z", nullptr},     // 14 characters
      {"27AAPFU0939F1ZVX", nullptr},   // 16 characters
      {"27AAPFU0939F1Z\xC3\xA9", nullptr},  // 15 characters but 16 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto got = normalized_gstin(c.typed);
    if (c.stored) {
      // ASSERT rather than EXPECT, so a refused value is never dereferenced on the next line; a
      // failure ends the whole test, not only this case.
      ASSERT_TRUE(got) << got.error();
      EXPECT_EQ(*got, c.stored);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), "GSTIN must be 15 characters if provided.");
    }
  }
}

TEST(Gstin, StateCodeMustMatchTheState) {
  struct Case {
    const char* gstin;
    const char* code;
    const char* name;
    const char* error;  // nullptr: accepted
  };
  // An empty GSTIN passes for any state. The mismatch message quotes the GSTIN's first two
  // characters even when they are not digits ("7A"), then the state's code and name.
  const Case cases[] = {
      {"", "27", "Maharashtra", nullptr},
      {"27AAPFU0939F1ZV", "27", "Maharashtra", nullptr},
      {"07AAPFU0939F1ZV", "07", "Delhi", nullptr},
      {"29AAPFU0939F1ZV", "27", "Maharashtra", "GSTIN state code 29 does not match the state (27 Maharashtra)."},
      {"27AAPFU0939F1ZV", "29", "Karnataka", "GSTIN state code 27 does not match the state (29 Karnataka)."},
      {"7AAPFU0939F1ZVX", "07", "Delhi", "GSTIN state code 7A does not match the state (07 Delhi)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gstin);
    auto got = check_gstin_state(c.gstin, c.code, c.name);
    if (!c.error) {
      EXPECT_TRUE(got) << got.error();
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace qv
