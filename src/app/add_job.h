#pragma once
// One add asked for (a drop, a picker's answer, a command line) and, once it runs, what the
// interface has taken from its walk so far.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/add_summary.h"
#include "app/id_set.h"
#include "engine/background_scan.h"

namespace tavrin::app {

struct AddRequest {
  std::vector<std::string> paths;
  std::optional<WorkflowMode> mode;  // the list; none: the current one, suggested by the files
  bool startBatch = false;           // a command line that named a mode starts once added
};

struct AddJob {
  AddRequest request;
  bool suggest = false;
  bool decided = false;  // the target list is known and its files are being taken
  bool quiet = false;    // stopped by clearing the list: no toast
  int found = 0;
  AddOutcome outcome;
  // IDs of the target list's rows when it was first taken from; views into its records, so
  // built again (with the rows added since) after any removal.
  IdSet listed;
  std::uint64_t listedAtRemoval = 0;
  bool listedBuilt = false;
  std::unique_ptr<BackgroundScan> scan;  // last: its thread ends before the rest goes
};

}  // namespace tavrin::app
