#pragma once
#include <cstdint>
#include <optional>

namespace qv {

// A database row id; 0 means "not stored yet".
using Id = std::int64_t;
// A reference that may be absent (stored as NULL).
using OptionalId = std::optional<std::int64_t>;

}  // namespace qv
