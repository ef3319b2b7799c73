#include "engine/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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
    if (!name.empty())
      name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return "signal: " + name;
  }
  return "exit status unknown";
}

// Spawn attributes: own process group (so a kill reaches helpers it started, and the terminal's
// Ctrl+C goes to us, not to the tools), default signal handling and an empty signal mask.
class SpawnSetup {
 public:
  SpawnSetup(int stderrWrite, int outputFd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, stderrWrite, 2);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions_, outputFd, kChildOutputFd);
    posix_spawnattr_init(&attr_);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    posix_spawnattr_setpgroup(&attr_, 0);
    posix_spawnattr_setflags(
        &attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

bool readInto(int fd, std::string& out) {
  char buf[4096];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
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
                        const std::vector<std::string>& args, int outputFd) {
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

  pid_t pid = -1;
  {
    SpawnSetup setup(stderrWrite.get(), outputFd);
    const int err =
        ::posix_spawn(&pid, tool.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
    if (err != 0) return Fail("fork/exec " + tool + ": " + std::strerror(err));
  }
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
