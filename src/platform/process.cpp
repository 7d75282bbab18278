#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/end_request.h"

extern char** environ;

namespace qv {

namespace {

std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

std::string could_not_run(const std::string& program, int err) {
  return "Could not run " + program + ": " + std::strerror(err);
}

struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() { close_all(); }
  void close_all() {
    for (int& f : fd) {
      if (f >= 0) ::close(f);
      f = -1;
    }
  }
};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// A descriptor that polls readable once the process has exited; -1 where the kernel has none.
// (Called directly: glibc 2.36 declares pidfd_open without C linkage.)
int pidfd_of(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Reads what the pipe holds now; false once it is closed (or broken) and not worth polling.
bool read_some(int fd, std::string& sink) {
  char buf[4096];
  const ssize_t got = ::read(fd, buf, sizeof buf);
  if (got > 0) {
    sink.append(buf, static_cast<std::size_t>(got));
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// Reads the bytes the pipe holds at this moment and no more, so a writer that goes on writing
// cannot keep the reader here.
void drain(int fd, std::string& sink) {
  int pending = 0;
  if (::ioctl(fd, FIONREAD, &pending) != 0) return;
  char buf[4096];
  while (pending > 0) {
    const ssize_t got = ::read(fd, buf, std::min(sizeof buf, static_cast<std::size_t>(pending)));
    if (got > 0) {
      sink.append(buf, static_cast<std::size_t>(got));
      pending -= static_cast<int>(got);
    } else if (got == 0 || errno != EINTR) {
      return;
    }
  }
}

// Kills the program's whole process group and reaps the program. The program is not reaped
// yet, so its pid, and with it the group id, cannot have been taken by another process.
void end_group(pid_t pid, int& status) {
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Whether the program has exited, leaving it unreaped (its pid, and so its group id, stay its own).
bool exited_unreaped(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// At the program's end request: SIGTERM lets the program (and what it started) go its own way,
// as zenity closes its window; what is still there once the program has gone, or the grace has
// passed, is killed with the group. The program is reaped only after both sends, so neither can
// reach a group that took its id since.
void end_group_at_request(pid_t pid, int pidfd, int& status) {
  ::kill(-pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + kEndRequestGrace;
  while (!exited_unreaped(pid)) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (pidfd >= 0) {
      pollfd exited{pidfd, POLLIN, 0};
      (void)::poll(&exited, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
  }
  end_group(pid, status);
}

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

Result<ProcessOutput> run_process(const std::string& program, const std::vector<std::string>& args,
                                  std::optional<std::chrono::steady_clock::time_point> until) {
  prepare_end_request();
  if (end_requested()) return ProcessOutput{.exit_status = -1, .out = {}, .err = {}, .end = ProcessEnd::EndRequested};
  Pipe out, err;
  if (::pipe2(out.fd, O_CLOEXEC) != 0 || ::pipe2(err.fd, O_CLOEXEC) != 0) return fail(could_not_run(program, errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
  // A process group of its own (its id the program's pid), so a deadline ends whatever the
  // program started along with it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);

  auto argv = argv_of(program, args);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(could_not_run(program, rc));

  ::close(out.fd[1]);
  out.fd[1] = -1;
  ::close(err.fd[1]);
  err.fd[1] = -1;
  // Reads never block: a pipe is read only as far as it holds data.
  for (int fd : {out.fd[0], err.fd[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The program's exit and the end request wake the wait; without a pidfd, or without the
  // request's descriptor, the wait looks again every few ms.
  const Fd exited{pidfd_of(pid)};
  const int end_fd = end_request_fd();
  constexpr int kLookAgainMs = 5;

  // Only the program's own exit (or the end request, or the deadline) ends the wait: a child it
  // left behind may hold its output open for good. Both streams are read meanwhile, so a
  // program that fills one pipe never blocks.
  ProcessOutput result;
  pollfd fds[4] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {exited.fd, POLLIN, 0}, {end_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return fail(could_not_run(program, errno));
    if (end_requested()) {
      end_group_at_request(pid, exited.fd, status);
      result.exit_status = decode_status(status);
      result.end = ProcessEnd::EndRequested;
      return result;
    }
    int wait_ms = exited.fd >= 0 && end_fd >= 0 ? -1 : kLookAgainMs;
    if (until) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        end_group(pid, status);
        return fail(program + " did not finish in time");
      }
      wait_ms = wait_ms < 0 ? static_cast<int>(left.count()) : std::min(wait_ms, static_cast<int>(left.count()));
    }
    if (::poll(fds, 4, wait_ms) < 0 && errno != EINTR) {
      const int reason = errno;
      end_group(pid, status);
      return fail(could_not_run(program, reason));
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && fds[i].revents != 0 && !read_some(fds[i].fd, *sinks[i])) fds[i].fd = -1;
    }
  }
  // What the program wrote before it exited is in the pipes; what a child of it writes later is
  // not waited for.
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd >= 0) drain(fds[i].fd, *sinks[i]);
  }
  result.exit_status = decode_status(status);
  return result;
}

Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  auto argv = argv_of(program, args);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(could_not_run(program, rc));
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace qv
