#include "model/temp_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <limits>
#include <optional>
#include <vector>

#include "model/file_io.h"
#include "model/scope_guard.h"

namespace tavrin {

namespace {

// Field 22 of /proc/<pid>/stat: clock ticks from boot to the process's start.
std::optional<std::string> startTimeOf(std::string_view pid) {
  const std::optional<std::string> stat = ReadRegularFile("/proc/" + std::string(pid) + "/stat");
  if (!stat) return std::nullopt;
  std::size_t pos = stat->rfind(')');  // the command name may hold blanks and parentheses
  if (pos == std::string::npos) return std::nullopt;
  for (int field = 2; field < 22; ++field) {
    pos = stat->find(' ', pos + 1);
    if (pos == std::string::npos) return std::nullopt;
  }
  const std::size_t end = stat->find(' ', pos + 1);
  return stat->substr(pos + 1, end == std::string::npos ? end : end - pos - 1);
}

const std::string& ownTag() {
  static const std::string tag = [] {
    const std::string pid = std::to_string(::getpid());
    return pid + "-" + startTimeOf(pid).value_or("0");
  }();
  return tag;
}

bool isNumber(std::string_view s) {
  return !s.empty() && s.size() <= 18 &&
         s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Splits off the next "-"-separated number of s.
std::string_view takeNumber(std::string_view& s) {
  const std::size_t dash = s.find('-');
  const std::string_view number = s.substr(0, dash);
  s = dash == std::string_view::npos ? std::string_view{} : s.substr(dash + 1);
  return number;
}

// Gone when no process has the pid, or the one that has it started at another time. A process
// hidden from us (another user's, under a restricted /proc) counts as running.
bool processGone(std::string_view pid, std::string_view start) {
  const long id = std::stol(std::string(pid));
  if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return false;
  if (const std::optional<std::string> started = startTimeOf(pid)) return *started != start;
  return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string OwnTempName(std::string_view base, int n, std::string_view ext) {
  std::string name(base);
  name += kTempMarker;
  name += ownTag();
  if (n > 1) name += "-" + std::to_string(n);
  name += ext;
  return name;
}

bool IsStaleTempName(std::string_view name) {
  const std::size_t marker = name.rfind(kTempMarker);
  if (marker == std::string_view::npos) return false;
  std::string_view rest = name.substr(marker + kTempMarker.size());
  if (const std::size_t dot = rest.rfind('.'); dot != std::string_view::npos) {
    const std::string_view ext = rest.substr(dot);
    if (ext != ".jxl" && ext != ".jpg" && ext != ".png") return false;
    rest = rest.substr(0, dot);
  }
  const std::string_view pid = takeNumber(rest), start = takeNumber(rest);
  const bool numbered = !rest.empty();
  const std::string_view n = takeNumber(rest);
  if (!isNumber(pid) || !isNumber(start) || (numbered && !isNumber(n)) || !rest.empty()) {
    return false;
  }
  return processGone(pid, start);
}

void RemoveStaleTempFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  ScopeGuard closeDir([dir] { ::closedir(dir); });
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsStaleTempName(entry->d_name)) stale.emplace_back(entry->d_name);
  }
  const int fd = ::dirfd(dir);
  for (const std::string& name : stale) {
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(fd, name.c_str(), 0);
    }
  }
}

}  // namespace tavrin
