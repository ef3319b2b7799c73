// Checking the restore list's results as a batch: nothing is written or removed, each row shows
// what its check found.

#include <stop_token>

#include "app/app.h"
#include "app/dispatch_queue.h"
#include "engine/check_batch.h"

namespace tavrin::app {

// Starts a check of `tasks` on batchThread_ unless a batch is running or the list is empty. A
// row's id sits in checking_ until its report arrives and is stored in checks_; onCheckFinish()
// then sums up the counts.
void App::CheckResults(const TaskList& tasks) {
  if (isProcessing || tasks.empty()) return;
  const std::stop_token token = beginBatch(static_cast<int>(tasks.size()));
  checkCounts_ = {};
  for (const TaskRef& task : tasks) {
    // The old verdict goes first, so checkOf() returns null for a row until its new report is in.
    checks_.erase(task->ID());
    checking_.insert(task->ID());
  }
  listChanged();

  BatchCallbacks callbacks;
  callbacks.Dispatch = batchDispatcher();
  callbacks.OnProgress = [this](int done, int total) { onBatchProgress(done, total); };
  callbacks.OnFinish = [this](bool stopped) { onCheckFinish(stopped); };
  const CheckReportSink onReport = [this](const TaskRef& item, const CheckReport& report) {
    checking_.erase(item->ID());
    checks_[item->ID()] = report;
    ++checkCounts_[static_cast<std::size_t>(report.verdict)];
  };
  // The list and the worker count are copied into the thread, so rows added later or a changed
  // Concurrency do not affect this run.
  batchThread_ =
      std::thread([token, tasks, workers = settings.Concurrency, callbacks = std::move(callbacks),
                   onReport] { RunChecks(token, tasks, workers, callbacks, onReport); });
}

// Null means there is no report. The pointer leads into checks_, so do not keep it past the next
// CheckResults(), which erases entries.
const CheckReport* App::checkOf(const std::string& id) const {
  const auto found = checks_.find(id);
  return found == checks_.end() ? nullptr : &found->second;
}

bool App::checking(const std::string& id) const {
  return checking_.contains(id);
}

void App::onCheckFinish(bool stopped) {
  isProcessing = false;
  cancelBatch = nullptr;
  // Counted before the clear: if 10 rows were started and a stop came after 7 reports, 3 ids are
  // left here and the verdict counts add up to 7.
  const int notReached = static_cast<int>(checking_.size());
  checking_.clear();
  listChanged();
  setTaskbar(TaskbarState::None, 0);
  const auto count = [this](CheckVerdict v) { return checkCounts_[static_cast<std::size_t>(v)]; };
  const int intact = count(CheckVerdict::Intact), damaged = count(CheckVerdict::Damaged),
            unchecked = count(CheckVerdict::Unchecked), failed = count(CheckVerdict::Failed);
  // A stop leaves the rows not reached as they were; the toast counts those checked and says
  // how many were not.
  const int checked = intact + damaged + unchecked + failed;
  // Damage or a failed check outranks a stop, so a stopped run with one damaged row still shows as
  // a failure; unchecked rows alone do not.
  const ToastKind kind = damaged > 0 || failed > 0 ? ToastKind::Failure
                         : stopped                 ? ToastKind::Info
                                                   : ToastKind::Success;
  ShowToast(kind,
            stopped ? tr->Tf("Toast_CheckStoppedFmt", checked, damaged, notReached)
            : failed > 0
                ? tr->Tf("Toast_CheckedFailedFmt", checked, intact, damaged, unchecked, failed)
                : tr->Tf("Toast_CheckedFmt", checked, intact, damaged, unchecked),
            std::chrono::seconds(8));
}

}  // namespace tavrin::app
