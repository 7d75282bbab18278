/*
 * Sorts a count of days past due into five buckets, and keeps per-bucket totals of outstanding
 * amounts alongside the rows.
 */
#include "models/aging.h"

namespace qv {

std::string_view aging_bucket(std::int64_t days) {
  // The bounds are inclusive at the top: 30 days is "1-30" and 31 days is "31-60".
  if (days <= 0) return kBucketCurrent;
  if (days <= 30) return kBucket1To30;
  if (days <= 60) return kBucket31To60;
  if (days <= 90) return kBucket61To90;
  return kBucket90Plus;
}

void AgingReport::add_aging_row(AgingRow row) {
  const std::string_view b = row.bucket;
  if (b == kBucketCurrent) {
    bucket_current += row.outstanding;
  } else if (b == kBucket1To30) {
    bucket_1_30 += row.outstanding;
  } else if (b == kBucket31To60) {
    bucket_31_60 += row.outstanding;
  } else if (b == kBucket61To90) {
    bucket_61_90 += row.outstanding;
  } else {
    bucket_90_plus += row.outstanding;
  }
  rows.push_back(std::move(row));
}

}  // namespace qv
