/*
 * Walks the arguments once, joining relative paths to the given folder, with one flag carrying
 * "the next one is a list file" from an option to its value. An empty folder leaves everything as
 * it came.
 */
#include "app/handover_args.h"

#include "model/text.h"

namespace tavrin::app {

std::vector<std::string> resolveHandedOverArgs(const std::vector<std::string>& args,
                                               const std::string& cwd) {
  auto under = [&](std::string_view path) {
    std::string out = cwd;
    if (out.empty() || out.back() != '/') out += '/';
    return out.append(path);
  };
  std::vector<std::string> out;
  out.reserve(args.size());
  bool listFileNext = false;
  for (const std::string& arg : args) {
    if (listFileNext) {  // taken exactly as given, untrimmed
      listFileNext = false;
      out.push_back(cwd.empty() || arg.empty() || arg.front() == '/' ? arg : under(arg));
      continue;
    }
    const std::string_view trimmed = TrimSpace(arg);
    if (EqualFoldAscii(trimmed, "--file-list")) listFileNext = true;
    // With "/p" as the folder, " a.jpg" becomes "/p/a.jpg", while a kept argument retains its
    // spaces. A single dash does not mark an option: "-x" becomes "/p/-x".
    const bool keep =
        cwd.empty() || trimmed.empty() || trimmed.front() == '/' || trimmed.substr(0, 2) == "--";
    out.push_back(keep ? arg : under(trimmed));
  }
  return out;
}

}  // namespace tavrin::app
