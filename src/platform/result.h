#pragma once
// Failures are values: the error is the exact text the user sees.
#include <expected>
#include <string>

namespace qv {

template <class T>
using Result = std::expected<T, std::string>;

using Error = std::unexpected<std::string>;

inline Error fail(std::string text) { return Error(std::move(text)); }

}  // namespace qv

// Returns the error of a Result expression from the enclosing function, or yields its value.
#define QV_TRY(var, expr)                                            \
  auto var##_result = (expr);                                        \
  if (!var##_result) return ::qv::fail(std::move(var##_result).error()); \
  auto var = std::move(*var##_result)

#define QV_CHECK(expr)                                               \
  do {                                                               \
    auto qv_check_result_ = (expr);                                  \
    if (!qv_check_result_) return ::qv::fail(std::move(qv_check_result_).error()); \
  } while (0)
