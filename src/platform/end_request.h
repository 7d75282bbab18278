#pragma once
// The program's end, asked for once and for good (an end signal's handler asks). Whatever waits
// for a child process looks at it, so that no child holds the session's end: the request is a
// flag and a descriptor that turns readable at the request and stays so, which a wait polls
// beside its own.
namespace qv {

// Makes the descriptor, once per process (later calls do nothing). Call it before installing a
// handler that calls request_end, so the handler finds it there; run_process calls it too.
void prepare_end_request();

// Asks for the program's end. Async-signal-safe (a lock-free atomic and one write(2)), so a
// signal handler may call it; errno is left as it was. Never taken back.
void request_end() noexcept;

// Whether the end was asked for.
[[nodiscard]] bool end_requested() noexcept;

// A descriptor that polls readable once the end was asked for and from then on (never read, never
// closed); -1 when it could not be made, and a wait then looks at end_requested() every few ms.
[[nodiscard]] int end_request_fd() noexcept;

}  // namespace qv
