#include "app/desktop_open.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <optional>
#include <thread>

#include "model/sys_error.h"
#include "shell/desktop_actions.h"

extern char** environ;

namespace tavrin::app {

namespace {

constexpr auto kOpenFailedToast = std::chrono::seconds(4);

// A scheme first ("https:", "file:"): such a text can never be taken for an option by the
// commands it is handed to.
bool hasScheme(const std::string& url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (char c : url) {
    if (c == ':') return true;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return false;
}

// A command still running after this long has started what it opened (xdg-open may wait for
// that program to end); only a failing exit before it counts as nothing opening the target.
// xdg-open's search of a bare desktop alone took 7 s on a loaded machine.
constexpr auto kOpenerVerdict = std::chrono::seconds(30);

struct Command {
  std::string program;
  std::vector<std::string> args;
};

pid_t spawn(const Command& command) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, command.program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  return pid;
}

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Starts the first command that starts and judges it on a thread of its own: when it fails
// quickly, the next is tried there, and `unopened` runs there once none is left. False when
// none could start (and `unopened` is not called).
bool runCommands(std::vector<Command> commands, std::function<void()> unopened) {
  for (size_t i = 0; i < commands.size(); ++i) {
    const pid_t pid = spawn(commands[i]);
    if (pid < 0) continue;
    std::vector<Command> rest(commands.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              commands.end());
    std::thread([pid, rest = std::move(rest), unopened = std::move(unopened)]() mutable {
      const auto started = std::chrono::steady_clock::now();
      const int status = reap(pid);
      const bool opened = (WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                          std::chrono::steady_clock::now() - started >= kOpenerVerdict;
      if (!opened && !runCommands(std::move(rest), unopened) && unopened) unopened();
    }).detach();
    return true;
  }
  return false;
}

bool tryCommands(const std::string& target, std::function<void()> unopened) {
  return runCommands({{"gio", {"open", target}}, {"xdg-open", {target}}}, std::move(unopened));
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

std::string baseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Runs the desktop's two openers in order, remembering the first error.
bool tryDesktop(Desktop* desktop, const std::string& uri, std::optional<Error>& first) {
  if (!desktop || !desktop->HasWindow()) return false;
  const Status shown = desktop->ShowURI(uri);
  if (shown) return true;
  first = shown.error();
  const Status launched = desktop->LaunchDefaultForURI(uri);
  return launched.ok();
}

void toastOpenFailed(App& app, const Error& error) {
  app.ShowToast(ToastKind::Failure, app.tr->Tf("Error_OpenFileFailedFmt", error.message),
                kOpenFailedToast);
}

// Said when the last opener gives up, from its thread; dropped once the program has ended.
std::function<void()> toastUnopened(App& app, const std::string& path) {
  return [post = app.Dispatcher(), &app, name = baseName(path)] {
    post([&app, name] {
      app.ShowToast(ToastKind::Failure, app.tr->Tf("Error_NoAppForFileFmt", name),
                    kOpenFailedToast);
    });
  };
}

}  // namespace

Status openExternalURL(Desktop* desktop, const std::string& url, std::function<void()> unopened) {
  if (url.empty()) return Fail("empty URL");
  if (!hasScheme(url)) return Fail("invalid URL: " + url);
  std::optional<Error> first;
  if (tryDesktop(desktop, url, first)) return {};
  if (tryCommands(url, std::move(unopened))) return {};
  if (first) return *first;
  return Fail("no URL opener available for " + url);
}

Status openLocalPath(Desktop* desktop, const std::string& path, std::function<void()> unopened) {
  if (path.empty()) return Fail("file does not exist");
  const std::string full = absolutePath(path);
  struct stat st;
  if (::stat(full.c_str(), &st) != 0) return SysError("stat", full, errno);
  std::optional<Error> first;
  if (tryDesktop(desktop, shell::FileUri(full), first)) return {};
  if (tryCommands(full, std::move(unopened))) return {};
  if (first) return *first;
  return Fail("no file opener available for " + baseName(full));
}

void openTaskFile(App& app, const TaskRef& task) {
  if (!task) return;
  const std::string path = task->ResolvedPath();
  if (Status s = openLocalPath(app.win, path, toastUnopened(app, path)); !s)
    toastOpenFailed(app, s.error());
}

void revealTaskFile(App& app, const TaskRef& task) {
  if (!task) return;
  const std::string path = absolutePath(task->ResolvedPath());
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && app.win && app.win->HasWindow() &&
      app.win->ShowItemInFileManager(path))
    return;
  // No file manager to select it in, or the file is gone: open the folder it is (was) in.
  const std::string folder = parentFolder(path);
  if (Status s = openLocalPath(app.win, folder, toastUnopened(app, folder)); !s)
    toastOpenFailed(app, s.error());
}

}  // namespace tavrin::app
