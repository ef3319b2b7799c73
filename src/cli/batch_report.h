#pragma once
// What tavrin-cli shows while a batch runs and when it ends.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/file_outcome.h"
#include "cli/item_notes.h"
#include "cli/progress_line.h"
#include "model/i18n.h"
#include "model/task.h"

namespace tavrin::cli {

struct ReportStreams {
  std::FILE* human = stdout;
  bool live = false;          // redraw one progress line in place (a terminal) on `human`
  std::FILE* json = nullptr;  // one JSON object per finished file and a summary, when set
};

class BatchReport {
 public:
  // Otherwise than live, `human` gets one plain line per file. notes: one per task.
  BatchReport(const std::vector<TaskRef>& tasks, const std::vector<ItemNote>& notes,
              WorkflowMode mode, const Translator& tr, ReportStreams streams, bool dryRun);

  // Call on the records' thread after posted changes ran: prints finished files, redraws.
  void Refresh();
  void SetProgress(int done, int total);
  void Note(const std::string& line);  // printed above the progress line
  void Stopping();
  // Clears the progress line and prints the totals.
  void Summary(bool stopped);

  int Failed() const { return totals_.failed; }

 private:
  void finish(std::size_t index);
  std::string humanLine(const TaskItem& t, const ItemNote& note, const FileOutcome& o) const;
  void humanSummary(bool stopped);
  void drawBar();

  const std::vector<TaskRef>& tasks_;
  const std::vector<ItemNote>& notes_;
  WorkflowMode mode_;
  const Translator& tr_;
  bool live_;
  std::FILE* out_;
  std::FILE* json_;
  bool dryRun_;
  std::size_t cursor_ = 0;             // tasks before it have been seen leaving pending
  std::vector<std::size_t> inFlight_;  // started, not yet reported
  std::vector<bool> reported_;
  int done_ = 0, total_ = 0;
  RunTotals totals_;
  std::int64_t bytesBefore_ = 0, bytesAfter_ = 0;  // of the files converted in this run
  bool stopping_ = false;
  ProgressLine bar_;
};

}  // namespace tavrin::cli
