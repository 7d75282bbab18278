#pragma once
// Child processes, always started with an argument vector (posix_spawnp), never through a
// shell, so no argument is ever read as shell syntax.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace qv {

// Why the wait for a program ended.
enum class ProcessEnd {
  Exited,        // the program exited on its own (or by a signal not of ours)
  EndRequested,  // the program's own end was asked for (request_end), and the program was ended
};

struct ProcessOutput {
  int exit_status = 0;  // the program's exit status; 128 + signal number when a signal ended it
  std::string out;      // everything it wrote to standard output
  std::string err;      // everything it wrote to standard error
  ProcessEnd end = ProcessEnd::Exited;
};

// How long a program ended at the end request has to go after SIGTERM before SIGKILL.
inline constexpr std::chrono::milliseconds kEndRequestGrace{200};

// Runs `program` (looked up in PATH) with `args` (not including the program name), its standard
// input empty, in a process group of its own, and waits for it to exit. Its output is what it
// wrote until it exited: a child it left behind holding the pipes open does not hold the wait.
// An error only when it could not be started or waited for: "Could not run {program}: {reason}".
// With `until`, it waits no longer: a program still running then is killed together with its
// process group (what it started and left running), reaped, and the error is
// "{program} did not finish in time".
// The program's end request (platform/end_request.h) ends the wait at once, also one begun after
// it: the process group is sent SIGTERM, and SIGKILL once the program has exited or
// kEndRequestGrace has passed, whichever is first; the program is reaped and `end` says
// EndRequested (with what it wrote until then). A program not started yet when the request came
// is not started at all (exit_status -1): a dialog would flash up, a print job go out.
[[nodiscard]] Result<ProcessOutput> run_process(const std::string& program, const std::vector<std::string>& args,
                                                std::optional<std::chrono::steady_clock::time_point> until = {});

// Starts `program` with `args` and does not wait for it (openers, viewers). The child is
// reaped in the background so it never lingers as a zombie.
[[nodiscard]] Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace qv
