#pragma once
// One finished file as tavrin-cli reports it, and its JSON form (one object per line).

#include <cstdint>
#include <optional>
#include <string>

#include "cli/item_notes.h"
#include "model/i18n.h"
#include "model/task.h"

namespace tavrin::cli {

struct FileOutcome {
  std::string source;
  std::optional<std::string> result;  // present when a result file exists for the source
  std::string kind;                   // "jpeg", "png" or "jxl"
  std::string status;  // converted, already-converted, would-convert, skipped, busy, failed
  std::int64_t sourceBytes = 0;
  std::optional<std::int64_t> resultBytes;
  std::string failure;  // a failure's stable code (FailureCode), empty otherwise
  std::string reason;   // why it failed or was skipped, empty otherwise
  std::string details;  // the failing step's own text, for a failure
};

// Only for a task that has finished; tr words the reasons.
FileOutcome DescribeOutcome(const TaskItem& task, const ItemNote& note, const Translator& tr);

// Totals of one run. Summing the totals of several runs (shards) gives the totals of all.
struct RunTotals {
  int files = 0;  // found by the scan
  int converted = 0, alreadyConverted = 0, wouldConvert = 0, skipped = 0, busy = 0, failed = 0;
  // Over the files that have a result (converted and already converted).
  std::int64_t sourceBytes = 0, resultBytes = 0;

  void Add(const FileOutcome& outcome);
  int NotProcessed() const;
};

// Single-line JSON objects: {"type":"file",...} and {"type":"summary",...}. Names that are not
// UTF-8 have their stray bytes replaced by U+FFFD.
std::string OutcomeJson(const FileOutcome& outcome);
std::string TotalsJson(const RunTotals& totals);

}  // namespace tavrin::cli
