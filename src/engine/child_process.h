#pragma once
// Runs one codec tool as a child process bound to the batch's cancellation token.

#include <stop_token>
#include <string>
#include <vector>

#include "model/error.h"

namespace tavrin {

// The descriptor a child is handed its output file on (see runHiddenCommand).
inline constexpr int kChildOutputFd = 3;

// Starts tool with args (no shell), stdin and stdout on /dev/null, stderr collected whole, and
// outputFd, when given, as its descriptor kChildOutputFd.
// When the token is cancelled the child and anything it started are killed at once.
// Errors: "<tool base name>: <trimmed stderr>", or the process's own wording when stderr was empty
// ("exit status 1", "signal: killed").
Status runHiddenCommand(std::stop_token token, const std::string& tool,
                        const std::vector<std::string>& args, int outputFd = -1);

}  // namespace tavrin
