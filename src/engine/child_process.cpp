#include "engine/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/path_names.h"
#include "engine/unique_fd.h"

extern char** environ;

namespace tavrin {

namespace {

std::string trimmed(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string processErrorText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    std::string name = strsignal(WTERMSIG(status));
    // "Killed" reads "killed" mid-sentence; an initialism such as "CPU …" stays as it is.
    if (name.size() > 1 && std::islower(static_cast<unsigned char>(name[1]))) {
      name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    return "signal: " + name;
  }
  return "exit status unknown";
}

// The parent's descriptors a child gets as its stderr and as kChildOutputFd (-1: none).
struct ChildFds {
  int stderrWrite, output;
};

// What the child does between fork and exec; only async-signal-safe calls, since other threads
// of the parent may hold locks the child would inherit. Own process group (so a kill reaches
// helpers it started, and the terminal's Ctrl+C goes to us, not to the tools), default signal
// handling, an empty signal mask, the limits, then the tool. The child dies with the thread that
// started it, so a batch killed outright leaves no encoder running. On failure the errno goes to
// execError and the child ends.
[[noreturn]] void runInChild(pid_t parent, const char* tool, char* const* argv, ChildFds fds,
                             int execError, const ChildLimits& limits) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
    const int err = errno;
    [[maybe_unused]] const ssize_t n = ::write(execError, &err, sizeof err);
    ::_exit(127);
  }
  if (::getppid() != parent) ::_exit(127);  // the parent died before the line above took effect
  ::setpgid(0, 0);
  struct sigaction dflt {};
  dflt.sa_handler = SIG_DFL;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU})
    ::sigaction(sig, &dflt, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int err = 0;
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::dup2(devNull, 1) < 0 ||
      ::dup2(fds.stderrWrite, 2) < 0) {
    err = errno;
  }
  // dup2 onto itself would keep close-on-exec set.
  if (err == 0 && fds.output == kChildOutputFd && ::fcntl(fds.output, F_SETFD, 0) != 0) err = errno;
  if (err == 0 && fds.output >= 0 && fds.output != kChildOutputFd &&
      ::dup2(fds.output, kChildOutputFd) < 0) {
    err = errno;
  }
  // The soft CPU bound sends SIGXCPU; the hard one a moment later kills a tool that ignores it.
  const rlimit as{limits.addressSpaceBytes, limits.addressSpaceBytes};
  const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 5};
  if (err == 0 && limits.addressSpaceBytes > 0 && ::setrlimit(RLIMIT_AS, &as) != 0) err = errno;
  if (err == 0 && limits.cpuSeconds > 0 && ::setrlimit(RLIMIT_CPU, &cpu) != 0) err = errno;
  if (err == 0) {
    ::execve(tool, argv, environ);
    err = errno;
  }
  [[maybe_unused]] const ssize_t n = ::write(execError, &err, sizeof err);
  ::_exit(127);
}

// The child's pid, or the errno of the fork or of the child's setup.
Result<pid_t> startChild(const std::string& tool, char* const* argv, ChildFds fds,
                         const ChildLimits& limits) {
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return Fail(std::string("pipe: ") + std::strerror(errno));
  UniqueFd errorRead(errorPipe[0]), errorWrite(errorPipe[1]);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return Fail("fork/exec " + tool + ": " + std::strerror(errno));
  if (pid == 0) runInChild(parent, tool.c_str(), argv, fds, errorWrite.get(), limits);
  ::setpgid(pid, pid);  // also here, so a kill of the group cannot come before the child's own
  errorWrite.reset();
  int err = 0;
  ssize_t got;
  while ((got = ::read(errorRead.get(), &err, sizeof err)) < 0 && errno == EINTR) {
  }
  if (got <= 0) return pid;  // exec closed the pipe: the tool runs
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return Fail("fork/exec " + tool + ": " + std::strerror(err));
}

// Reads what is there; keeps up to kKeptStderrBytes in out and drops the rest, so a chatty or
// hostile tool cannot grow our memory.
bool readInto(int fd, std::string& out) {
  char buf[4096];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      const std::size_t room = kKeptStderrBytes - std::min(out.size(), kKeptStderrBytes);
      out.append(buf, std::min(room, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;  // still open, nothing more for now
  }
}

// Collects stderr until the child ends; kills the child's group when cancelled is signalled.
// The wait status, or nothing when the child's end could not be observed.
std::optional<int> superviseChild(pid_t pid, int stderrRead, int cancelled, std::string& errText) {
  UniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  bool stderrOpen = true, killed = false;
  while (true) {
    pollfd fds[3] = {
        {killed ? -1 : cancelled, POLLIN, 0}, {pidFd.get(), POLLIN, 0}, {-1, POLLIN, 0}};
    if (stderrOpen) fds[2].fd = stderrRead;
    // Without a pidfd the child's end is noticed by polling waitpid.
    const int ready = ::poll(fds, 3, pidFd.valid() ? -1 : 20);
    if (ready < 0 && errno != EINTR) break;
    if (!killed && (fds[0].revents & POLLIN)) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      killed = true;
    }
    if (stderrOpen && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      stderrOpen = readInto(stderrRead, errText);
    }
    if (pidFd.valid() && !(fds[1].revents & POLLIN)) continue;
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, pidFd.valid() ? 0 : WNOHANG);
    if (done == pid) {
      // Whatever the tool wrote before it ended; a helper it left behind cannot hold us up.
      if (stderrOpen) readInto(stderrRead, errText);
      return status;
    }
    if (done < 0 && errno != EINTR) break;
  }
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (done != pid) return std::nullopt;  // never mistake an unseen end for success
  return status;
}

}  // namespace

Status runHiddenCommand(std::stop_token token, const std::string& tool,
                        const std::vector<std::string>& args, int outputFd,
                        const ChildLimits& limits) {
  if (token.stop_requested()) return Fail("process not started: batch stopped");
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return Fail(std::string("pipe: ") + std::strerror(errno));
  UniqueFd stderrRead(pipeFds[0]), stderrWrite(pipeFds[1]);
  UniqueFd cancelled(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!cancelled.valid()) return Fail(std::string("eventfd: ") + std::strerror(errno));

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Result<pid_t> started = startChild(tool, argv.data(), {stderrWrite.get(), outputFd}, limits);
  if (!started) return started.error();
  const pid_t pid = *started;
  stderrWrite.reset();
  ::fcntl(stderrRead.get(), F_SETFL, O_NONBLOCK);

  std::string errText;
  std::optional<int> status;
  {
    const int cancelFd = cancelled.get();
    std::stop_callback onStop(token, [cancelFd] {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(cancelFd, &one, sizeof one);
    });
    status = superviseChild(pid, stderrRead.get(), cancelFd, errText);
  }
  if (!status)
    return Fail("wait: " + std::string(BaseName(tool)) + ": end of process not observed");
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
  const std::string text = trimmed(errText);
  if (text.empty()) return Fail(processErrorText(*status));
  return Fail(std::string(BaseName(tool)) + ": " + text);
}

}  // namespace tavrin
