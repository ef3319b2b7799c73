#include "engine/codec_tools.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/child_process.h"
#include "engine/path_names.h"
#include "engine/tool_path.h"
#include "model/file_io.h"

namespace tavrin {

namespace {

// A path the tool could mistake for an option ("-x.jpg") is passed as "./-x.jpg".
std::string toolArg(const std::string& path) {
  return path.starts_with('-') ? "./" + path : path;
}

Status makeOutputFolder(const std::string& output) {
  const std::size_t slash = output.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  return CreateDirectories(output.substr(0, slash), 0755);
}

}  // namespace

Status CompressFile(std::stop_token token, const std::string& source, const std::string& output,
                    int effort) {
  Result<std::string> tool = ResolveToolPath("cjxl");
  if (!tool) return tool.error();
  if (Status made = makeOutputFolder(output); !made) return made;
  const std::string e = std::to_string(std::clamp(effort, 1, 9));
  const std::string src = toolArg(source), out = toolArg(output);
  if (HasPngExtension(source)) {
    return runHiddenCommand(token, *tool, {src, out, "-d", "0", "-e", e, "--container=1"});
  }
  Status first =
      runHiddenCommand(token, *tool, {src, out, "--lossless_jpeg=1", "-q", "100", "-e", e});
  if (first || token.stop_requested()) return first;
  // The partial output must not survive into the fallback. The output name is the caller's own
  // reserved temporary, so truncating it keeps the reservation while dropping the bytes.
  ::truncate(output.c_str(), 0);
  Status fallback =
      runHiddenCommand(token, *tool, {src, out, "--lossless_jpeg=0", "-d", "0", "-e", e});
  return fallback ? fallback : first;
}

Status RestoreFile(std::stop_token token, const std::string& jxl, const std::string& output) {
  Result<std::string> tool = ResolveToolPath("djxl");
  if (!tool) return tool.error();
  if (Status made = makeOutputFolder(output); !made) return made;
  return runHiddenCommand(token, *tool, {toolArg(jxl), toolArg(output)});
}

}  // namespace tavrin
