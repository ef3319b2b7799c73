#pragma once
// What a launch's command line asks for: a mode and the photos or folders to add.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/task.h"

namespace tavrin {

struct LaunchArgs {
  bool HasArgs = false;  // any argument at all, even a blank one
  std::optional<WorkflowMode> Mode;
  std::vector<std::string> Paths;  // in command-line order, list-file paths in their place
};

// args excludes the program's own path. "--file-list FILE" reads FILE's lines as paths and
// deletes it once it has been read, provided it looks like such a list: a regular file of this
// user's, at most 16 MiB, without NUL bytes. Relative lines are taken from listBase, the folder
// the launch that wrote the list ran in, when it is given.
LaunchArgs ParseLaunchArgs(std::span<const std::string> args, const std::string& listBase = {});

// --help and --version ask the window program for text only: no window, no display and no
// hand-over to a running instance. The argument after "--file-list" names a file, never this.
enum class InfoRequest { None, Help, Version };
InfoRequest FindInfoRequest(std::span<const std::string> args);
std::string WindowProgramHelp();

}  // namespace tavrin
