#include "services/launch_args.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "model/text.h"
#include "model/unique_fd.h"

namespace tavrin {

namespace {

// A list of paths is a few lines of text; anything else handed over is not read, let alone
// deleted.
constexpr off_t kMaxListBytes = 16 << 20;

// The list file's bytes when it looks like one written for us: a regular file of ours, small,
// without NUL bytes. Its identity is kept so that only that very file is deleted.
std::optional<std::string> readListBytes(const std::string& path, struct stat& st) {
  const UniqueFd fd(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string bytes;
  const bool looksLikeAList = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
                              st.st_uid == ::geteuid() && st.st_size <= kMaxListBytes;
  char buf[65536];
  ssize_t n = 0;
  while (looksLikeAList && (n = ::read(fd.get(), buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxListBytes) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  if (!looksLikeAList || n != 0 || bytes.find('\0') != std::string::npos) return std::nullopt;
  return bytes;
}

// Appends the list file's non-blank lines, relative ones taken from `base` when it is given, and
// consumes the file; a file that does not look like a list is left alone.
void readListFile(const std::string& path, const std::string& base,
                  std::vector<std::string>& paths) {
  struct stat listed {};
  const std::optional<std::string> contents = readListBytes(path, listed);
  if (!contents) return;
  std::string_view text = *contents;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = TrimSpace(line);
    if (line.empty()) continue;
    paths.push_back(base.empty() || line.front() == '/' ? std::string(line)
                                                        : base + "/" + std::string(line));
  }
  struct stat now;
  if (::lstat(path.c_str(), &now) == 0 && now.st_dev == listed.st_dev &&
      now.st_ino == listed.st_ino) {
    ::unlink(path.c_str());  // a list that stays behind is harmless
  }
}

}  // namespace

LaunchArgs ParseLaunchArgs(std::span<const std::string> args, const std::string& listBase) {
  LaunchArgs result;
  if (args.empty()) return result;
  result.HasArgs = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = TrimSpace(args[i]);
    if (arg.empty()) continue;
    const std::string option = AsciiLower(arg);
    if (option == "--compress") {
      result.Mode = ModeCompress;
    } else if (option == "--restore") {
      result.Mode = ModeRestore;
    } else if (option == "--file-list") {
      if (i + 1 < args.size()) readListFile(args[++i], listBase, result.Paths);
    } else if (!arg.starts_with("--")) {
      result.Paths.emplace_back(arg);
    }
  }
  return result;
}

InfoRequest FindInfoRequest(std::span<const std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string option = AsciiLower(TrimSpace(args[i]));
    if (option == "--help") return InfoRequest::Help;
    if (option == "--version") return InfoRequest::Version;
    if (option == "--file-list") ++i;
  }
  return InfoRequest::None;
}

std::string WindowProgramHelp() {
  return R"HELP(Usage: tavrin [--compress|--restore] [--file-list LIST] [PATH...]

Opens the Tavrin window and adds the photos and folders given to its task list: JPEG and PNG
files to compress into JPEG XL, .jxl files to restore. Folders are searched recursively.
Only one window runs per user: a later launch hands its arguments to it and ends.

Options:
  --compress        show the compress list and start it at once
  --restore         show the restore list and start it at once
  --file-list LIST  also add the paths named in LIST, one per line; LIST is deleted once read
  --help            show this help and exit
  --version         show the version and exit

Without --compress or --restore the mode follows the kinds of files added, and nothing starts
until asked. Other arguments beginning with "--" are ignored.
For scripts and servers without a window, see tavrin-cli --help.
)HELP";
}

}  // namespace tavrin
