/*
 * Names temporary files after the machine and process that write them, and later uses those parts
 * to find leftovers. OwnTempName joins the parts and IsStaleTempName takes them apart again, so a
 * change to the format must be made in both. RemoveStaleTempFiles applies that test to a folder
 * and deletes what it accepts. The host and process tags are worked out at first use and kept for
 * the life of the process.
 */
#include "model/temp_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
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
  // Starts at the ")" that closes field 2. Each pass moves pos to the blank before the next field,
  // so the last pass, with field at 21, stops just before field 22.
  for (int field = 2; field < 22; ++field) {
    pos = stat->find(' ', pos + 1);
    if (pos == std::string::npos) return std::nullopt;
  }
  const std::size_t end = stat->find(' ', pos + 1);
  return stat->substr(pos + 1, end == std::string::npos ? end : end - pos - 1);
}

// "h" and eight hexadecimal digits of the FNV-1a hash of the host name: safe in any file name,
// whatever the name holds.
const std::string& hostTag() {
  static const std::string tag = [] {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) {
      hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    // Ten bytes hold "h", eight digits and the terminating null.
    char hex[10];
    std::snprintf(hex, sizeof hex, "h%08x", hash);
    return std::string(hex);
  }();
  return tag;
}

const std::string& ownTag() {
  static const std::string tag = [] {
    const std::string pid = std::to_string(::getpid());
    // When the start time cannot be read, "0" keeps the name in a form that isNumber accepts.
    return hostTag() + "-" + pid + "-" + startTimeOf(pid).value_or("0");
  }();
  return tag;
}

bool isHostTag(std::string_view s) {
  return s.size() == 9 && s[0] == 'h' &&
         s.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

bool isNumber(std::string_view s) {
  // Eighteen digits fit a 64-bit long, so std::stol in processGone cannot overflow there.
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
  // To kill, zero and negative ids mean process groups, and a larger one would not survive the
  // cast to pid_t. Such a file is kept.
  if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return false;
  if (const std::optional<std::string> started = startTimeOf(pid)) return *started != start;
  // Signal 0 only probes. EPERM means that the process exists, so ESRCH alone counts as gone.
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

bool IsStaleTempName(std::string_view name, std::chrono::seconds unchangedFor) {
  // The base may contain the marker itself; the last one is the one OwnTempName added.
  const std::size_t marker = name.rfind(kTempMarker);
  if (marker == std::string_view::npos) return false;
  std::string_view rest = name.substr(marker + kTempMarker.size());
  if (const std::size_t dot = rest.rfind('.'); dot != std::string_view::npos) {
    const std::string_view ext = rest.substr(dot);
    if (ext != ".jxl" && ext != ".jpg" && ext != ".png") return false;
    rest = rest.substr(0, dot);
  }
  std::string_view host;
  if (rest.starts_with('h')) host = takeNumber(rest);
  // The two declarators are evaluated in order, so the pid is taken before the start time.
  const std::string_view pid = takeNumber(rest), start = takeNumber(rest);
  const bool numbered = !rest.empty();
  const std::string_view n = takeNumber(rest);
  if ((!host.empty() && !isHostTag(host)) || !isNumber(pid) || !isNumber(start) ||
      (numbered && !isNumber(n)) || !rest.empty()) {
    return false;
  }
  // A name without a host never equals hostTag and is judged by age, like another machine's.
  if (host == hostTag()) return processGone(pid, start);
  return unchangedFor >= kAbandonedAfter;
}

void RemoveStaleTempFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  ScopeGuard closeDir([dir] { ::closedir(dir); });
  // Names are copied and removed after the scan, since d_name lasts only until the next readdir
  // and deleting meanwhile could disturb the listing.
  std::vector<std::string> stale;
  const int fd = ::dirfd(dir);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st;
    // The name is tested first, so ordinary files cost no fstatat. A symbolic link is judged as
    // itself and skipped.
    if (std::string_view(entry->d_name).find(kTempMarker) == std::string_view::npos ||
        ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    // A change time ahead of the clock gives a negative age, which keeps a file judged by age.
    const std::chrono::seconds unchangedFor(now - st.st_ctim.tv_sec);
    if (IsStaleTempName(entry->d_name, unchangedFor)) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) ::unlinkat(fd, name.c_str(), 0);
}

}  // namespace tavrin
