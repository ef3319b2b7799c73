#pragma once
// `tavrin-cli verify`: checks results as a restore would rebuild them, writing nothing.

#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace tavrin::cli {

// The exit status: 0 when nothing is damaged or failed, 1 otherwise, 130 when stopped.
int RunVerify(const CliOptions& options, const std::vector<std::string>& paths);

}  // namespace tavrin::cli
