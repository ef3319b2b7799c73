/*
 * Turns the window program's arguments into a mode and a list of paths, and answers whether help
 * or the version was asked for. Both scans trim and lower-case an argument before comparing it,
 * and both step over the word after --file-list; they must agree on that. Only ParseCLIArgs opens
 * the list, and it removes the file after reading, so parsing the same arguments twice may lose
 * those paths.
 */
#include "services/cli.h"

#include <unistd.h>

#include "model/file_io.h"
#include "model/text.h"

namespace tavrin {

namespace {
// Appends the list file's non-blank lines and consumes the file; an unreadable one is left alone.
void readListFile(const std::string& path, std::vector<std::string>& paths) {
  const std::optional<std::string> contents = ReadRegularFile(path);
  if (!contents) return;
  std::string_view text = *contents;
  // A UTF-8 byte order mark would otherwise become part of the first path.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a further newline the line is all that remains and the text becomes empty, which
    // ends the loop. So "a.jpg\r\n\r\nb.png" gives two paths, the last one without a line end.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = TrimSpace(line);
    if (!line.empty()) paths.emplace_back(line);
  }
  ::unlink(path.c_str());  // a list that stays behind is harmless
}
}  // namespace

CLIArgs ParseCLIArgs(std::span<const std::string> args) {
  CLIArgs result;
  if (args.empty()) return result;
  // Set even when the arguments turn out to be blank or unknown.
  result.HasArgs = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = TrimSpace(args[i]);
    if (arg.empty()) continue;
    const std::string option = AsciiLower(arg);
    if (option == "--compress") {
      // Of several mode options the last one wins.
      result.Mode = ModeCompress;
    } else if (option == "--restore") {
      result.Mode = ModeRestore;
    } else if (option == "--file-list") {
      // The increment consumes the list's name; a --file-list at the very end has none and is
      // ignored.
      if (i + 1 < args.size()) readListFile(args[++i], result.Paths);
    } else if (!arg.starts_with("--")) {
      // Taken from `arg`, not from the lower-cased `option`, since case matters in paths. A word
      // with a single dash also counts as a path.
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
    // In `--file-list --help` the second word names a file and is no request for help.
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

void UpdateContextMenuTitles(std::string_view, std::string_view) {}

}  // namespace tavrin
