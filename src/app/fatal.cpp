/*
 * Stops the program: the message and a line break go to standard error, flushed first, then the
 * process exits with status 101.
 */
#include "app/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace qv {

void fatal_stop(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(kFatalExitStatus);
}

void fail_database_open(const std::string& error) {
  fatal_stop("Failed to open database: " + error);
}

}  // namespace qv
