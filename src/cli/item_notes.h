#pragma once
// What tavrin-cli knows of a file beyond the task record the engine fills in.

#include <string>

namespace tavrin::cli {

enum class Disposition {
  Pipeline,          // the engine's pipeline ran: the task record tells the outcome
  AlreadyConverted,  // a proven result was already beside the source
  Busy,              // another process holds the source's lock
  Gone,              // the source vanished before it could be locked
  WouldConvert,      // dry run: the pipeline would run
};

struct ItemNote {
  Disposition disposition = Disposition::Pipeline;
  std::string kind;        // "jpeg", "png" or "jxl" (a JXL made by neither)
  std::string result;      // the name a conversion takes first (stem and target extension)
  std::string distrusted;  // why the file already at that name was not trusted as the result
};

}  // namespace tavrin::cli
