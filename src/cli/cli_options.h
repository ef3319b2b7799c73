#pragma once
// The command line of tavrin-cli.

#include <string>
#include <vector>

#include "model/error.h"
#include "model/settings.h"
#include "model/task.h"

namespace tavrin::cli {

struct CliOptions {
  bool help = false;
  bool version = false;
  WorkflowMode mode = ModeCompress;  // restore for verify, which walks the same files
  bool verify = false;               // check results instead of converting anything
  int jobs = 1;
  int effort = 7;
  DeleteBehavior source = Keep;
  std::vector<std::string> paths;
  std::string filesFrom;      // a list of paths to read as well; "-" is standard input
  bool nulSeparated = false;  // the list's names end with NUL bytes instead of newlines
  bool convertAgain = false;  // convert even when a proven result is already beside the source
  bool json = false;          // one JSON object per file and a summary on standard output
  bool dryRun = false;        // say what would be done, change nothing
};

// defaultJobs fills --jobs when it is not given. A usage error carries the message to show.
Result<CliOptions> ParseCliOptions(const std::vector<std::string>& args, int defaultJobs);

std::string HelpText();

}  // namespace tavrin::cli
