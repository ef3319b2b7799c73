#pragma once
// A later launch's arguments as the running instance must read them: a relative path is made
// absolute against the folder that launch ran in, so `tavrin photo.jpg` from another folder
// adds that folder's photo. Options stay as they are; the list file named after "--file-list"
// is resolved like a path.
//   resolveHandedOverArgs({"--restore", "a.jxl"}, "/home/u/Pictures")
//     == {"--restore", "/home/u/Pictures/a.jxl"}

#include <string>
#include <vector>

namespace tavrin::app {

std::vector<std::string> resolveHandedOverArgs(const std::vector<std::string>& args,
                                               const std::string& cwd);

}  // namespace tavrin::app
