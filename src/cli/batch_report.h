#pragma once
// What tavrin-cli shows while a batch runs and when it ends.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/i18n.h"
#include "model/task.h"

namespace tavrin::cli {

class BatchReport {
 public:
  // live: redraw one progress line in place (a terminal); otherwise one plain line per file.
  BatchReport(const std::vector<TaskRef>& tasks, WorkflowMode mode, const Translator& tr, bool live,
              std::FILE* out);

  // Call on the records' thread after posted changes ran: prints finished files, redraws.
  void Refresh();
  void SetProgress(int done, int total);
  void Note(const std::string& line);  // printed above the progress line
  void Stopping();
  // Clears the progress line and prints the totals.
  void Summary(bool stopped);

  int Failed() const { return failed_; }

 private:
  void finish(std::size_t index);
  void drawBar();
  void clearBar();

  const std::vector<TaskRef>& tasks_;
  WorkflowMode mode_;
  const Translator& tr_;
  bool live_;
  std::FILE* out_;
  std::size_t cursor_ = 0;             // tasks before it have been seen leaving pending
  std::vector<std::size_t> inFlight_;  // started, not yet reported
  std::vector<bool> reported_;
  int done_ = 0, total_ = 0;
  int completed_ = 0, skipped_ = 0, failed_ = 0;
  std::int64_t bytesBefore_ = 0, bytesAfter_ = 0;
  bool stopping_ = false, barShown_ = false;
};

}  // namespace tavrin::cli
