#pragma once
// Runs one codec tool as a child process bound to the batch's cancellation token.

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "model/error.h"

namespace tavrin {

// The descriptor a child is handed its output file on (see runHiddenCommand).
inline constexpr int kChildOutputFd = 3;

// Bounds set in the child before it runs the tool; 0 leaves a bound as inherited.
struct ChildLimits {
  std::uint64_t addressSpaceBytes = 0;
  std::uint64_t cpuSeconds = 0;
};

// At most this much of a tool's stderr is kept; the rest is read and dropped.
inline constexpr std::size_t kKeptStderrBytes = 16 * 1024;

// Starts tool with args (no shell), stdin and stdout on /dev/null, stderr collected up to
// kKeptStderrBytes, and outputFd, when given, as its descriptor kChildOutputFd, within limits.
// When the token is cancelled the child and anything it started are killed at once.
// Errors: "<tool base name>: <trimmed stderr>", or the process's own wording when stderr was empty
// ("exit status 1", "signal: killed", "signal: CPU time limit exceeded").
Status runHiddenCommand(std::stop_token token, const std::string& tool,
                        const std::vector<std::string>& args, int outputFd = -1,
                        const ChildLimits& limits = {});

}  // namespace tavrin
