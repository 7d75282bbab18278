#pragma once
// Ageing of open documents: how long past due each one is, the bucket that puts it in, and a
// report that totals the outstanding amounts per bucket.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace qv {

inline constexpr const char* kBucketCurrent = "Current";
inline constexpr const char* kBucket1To30 = "1-30";
inline constexpr const char* kBucket31To60 = "31-60";
inline constexpr const char* kBucket61To90 = "61-90";
inline constexpr const char* kBucket90Plus = "90+";

// The bucket of a document `days` past its due date: not yet due or due today is "Current",
// then "1-30", "31-60", "61-90" and "90+" from 91 days on.
[[nodiscard]] std::string_view aging_bucket(std::int64_t days);

// One open document. Carries no document id.
struct AgingRow {
  std::string doc_no;
  Date due_date{};
  std::string party_name;
  std::int64_t days = 0;  // today minus the due date; negative when not yet due
  double total = 0;       // grand total as stored
  double outstanding = 0;
  std::string bucket;
};

struct AgingReport {
  std::vector<AgingRow> rows;
  double bucket_current = 0;
  double bucket_1_30 = 0;
  double bucket_31_60 = 0;
  double bucket_61_90 = 0;
  double bucket_90_plus = 0;

  // Adds the row's outstanding amount to its bucket's total (an unknown bucket text counts as
  // "90+") and appends the row.
  void add_aging_row(AgingRow row);
};

}  // namespace qv
