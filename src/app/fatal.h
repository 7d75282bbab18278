#pragma once
// The program's only stops: start-up cannot go on without its database or its built-in images.
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kFatalExitStatus = 101;

// Writes the message and a line break to standard error and ends the process with status 101.
[[noreturn]] void fatal_stop(std::string_view message);

// "Failed to open database: " and the error text, then the stop above.
[[noreturn]] void fail_database_open(const std::string& error);

}  // namespace qv
