/*
 * Counts a batch's tasks by their final status and words the result as a translated title and
 * body. Tasks in any other status are left out of the figures.
 */
#include "app/batch_notice.h"

#include "app/add_summary.h"

namespace tavrin::app {

BatchNotice SummarizeBatch(const Translator& tr, WorkflowMode mode,
                           const std::vector<TaskRef>& tasks) {
  int done = 0, skipped = 0, failed = 0;
  std::int64_t saved = 0;
  for (const TaskRef& task : tasks) {
    if (task->Status == StatusCompleted) {
      ++done;
      // A result without a size, or no smaller than its original, adds nothing, so the total never
      // shrinks: 500 to 400 adds 100, 500 to 600 adds 0.
      if (task->CompressedSize > 0 && task->CompressedSize < task->OriginalSize)
        saved += task->OriginalSize - task->CompressedSize;
    }
    skipped += task->Status == StatusSkipped;
    failed += task->Status == StatusFailed;
  }
  BatchNotice notice;
  if (mode == ModeCompress) {
    notice.title = tr.T("Notify_CompressTitle");
    // Zero completed takes the plural wording too.
    notice.body = done == 1
                      ? tr.Tf("Notify_CompressedOneFmt", FormatBytes(saved, tr))
                      : tr.Tf("Notify_CompressedFmt", GroupedCount(done), FormatBytes(saved, tr));
  } else {
    notice.title = tr.T("Notify_RestoreTitle");
    notice.body =
        done == 1 ? tr.T("Notify_RestoredOne") : tr.Tf("Notify_RestoredFmt", GroupedCount(done));
  }
  if (skipped > 0) notice.body += "\n" + tr.Tf("Notify_SkippedFmt", GroupedCount(skipped));
  if (failed > 0) notice.body += "\n" + tr.Tf("Notify_FailedFmt", GroupedCount(failed));
  return notice;
}

}  // namespace tavrin::app
