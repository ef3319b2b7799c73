#pragma once
// What `tavrin-cli verify` shows while its checks run and when they end.

#include <string>

#include "cli/batch_report.h"
#include "cli/progress_line.h"
#include "model/check_verdict.h"
#include "model/i18n.h"

namespace tavrin::cli {

// Counts of one run; the totals of several runs add up.
struct CheckTotals {
  int files = 0;  // found by the scan
  int intact = 0, damaged = 0, unchecked = 0, failed = 0;

  void Add(CheckVerdict verdict);
  int NotProcessed() const { return files - intact - damaged - unchecked - failed; }
};

// Single-line JSON objects: {"type":"file","path":...,"status":...} and {"type":"summary",...}.
std::string CheckJson(const std::string& path, const CheckReport& report);
std::string CheckTotalsJson(const CheckTotals& totals);

class VerifyReport {
 public:
  // Otherwise than live, `human` gets one line per file; on a terminal only what needs
  // attention (damaged, failed) interrupts the progress line.
  VerifyReport(int files, const Translator& tr, ReportStreams streams);

  // On the records' thread, once for each file checked.
  void Take(const std::string& path, const CheckReport& report);
  void SetProgress(int done, int total);
  void Stopping();
  void Refresh();
  // Clears the progress line and prints the totals.
  void Summary(bool stopped);

  // Something is damaged or could not be checked.
  bool Trouble() const { return totals_.damaged > 0 || totals_.failed > 0; }

 private:
  const Translator& tr_;
  ReportStreams streams_;
  ProgressLine bar_;
  CheckTotals totals_;
  int done_ = 0;
  bool stopping_ = false;
};

}  // namespace tavrin::cli
