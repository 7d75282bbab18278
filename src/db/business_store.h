#pragma once
// The business profile: row id 1 of the table business.
#include "db/sqlite.h"
#include "models/business.h"

namespace qv {

// Reads row 1. Columns an older release left NULL read their defaults; a pan or declaration
// that is not text reads as empty and such a template as "classic"; any other column of the
// wrong type fails the read. "Query returned no rows" when the row is missing.
[[nodiscard]] Result<BusinessProfile> get_business(Db& db);
// Writes every field but the id to row 1, as held (nothing trimmed); refuses a GSTIN whose state
// code is not the profile's state (a blank GSTIN passes), and refuses when the row is missing
// rather than report a save that wrote nothing.
[[nodiscard]] Result<void> save_business(Db& db, const BusinessProfile& b);

}  // namespace qv
