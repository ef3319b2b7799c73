/*
 * Takes one task from its source lock to an outcome: it notes the file's kind and expected result
 * name, tries the lock, looks for an earlier result that can be proven, and only then hands the
 * task to the engine's pipeline. What this code changes in the task and its note goes through
 * dispatched callbacks, not direct writes. In a real run the lock object lives until the function
 * returns, so the source stays held through the proof and the pipeline.
 */
#include "cli/guarded_item.h"

#include "cli/quoting.h"
#include "cli/source_lock.h"
#include "engine/jxl_container.h"
#include "engine/path_names.h"
#include "engine/picture_size.h"
#include "engine/pipeline.h"

namespace tavrin::cli {

namespace {

// Compressing goes by the extension alone, and whatever is not PNG counts as jpeg. Restoring
// inspects the JXL itself, so a.jxl made from a PNG is reported as "png".
std::string kindOf(const std::string& source, WorkflowMode mode) {
  if (mode == ModeCompress) return HasPngExtension(source) ? "png" : "jpeg";
  switch (InspectJxl(source)) {
    case JxlFromJpeg:
      return "jpeg";
    case JxlFromPng:
      return "png";
    default:
      return "jxl";
  }
}

// Applies one change to the task and its note together, on the thread that owns both.
void post(GuardedRun& run, const TaskRef& item, std::function<void(TaskItem&, ItemNote&)> change) {
  // at() throws for a task that is not in noteIndex, so the map must be complete before the batch
  // starts. The lambda keeps a pointer to the notes vector, which therefore has to outlive the
  // dispatched callbacks.
  const std::size_t i = run.noteIndex.at(item.get());
  run.callbacks.Dispatch(
      [item, notes = &run.notes, i, change = std::move(change)] { change(*item, (*notes)[i]); });
}

void settle(GuardedRun& run, const TaskRef& item, Disposition disposition, TaskStatus status) {
  post(run, item, [disposition, status](TaskItem& t, ItemNote& note) {
    note.disposition = disposition;
    t.Status = status;
  });
}

}  // namespace

void processGuardedItem(const std::stop_token& token, const TaskRef& item, GuardedRun& run) {
  const std::string& source = item->FilePath;
  const std::string sibling = SiblingResultPath(source, run.mode);
  post(run, item, [kind = kindOf(source, run.mode), sibling](TaskItem&, ItemNote& note) {
    note.kind = kind;
    note.result = sibling;
  });
  std::optional<SourceLock> lock = SourceLock::Take(source, run.dryRun);
  switch (lock->state()) {
    case SourceLock::Busy:
      return settle(run, item, Disposition::Busy, StatusSkipped);
    case SourceLock::Gone:
      return settle(run, item, Disposition::Gone, StatusSkipped);
    case SourceLock::Unguarded:
      // The exchange lets only the first caller through, so many workers give one warning. An
      // empty problem is tested first and does not use up that one warning: the source could not
      // be opened, and the pipeline will say so.
      if (!lock->problem().empty() && !run.warned.exchange(true)) {
        run.callbacks.Dispatch(
            [warn = run.warn, line = "tavrin-cli: cannot lock " + QuoteName(source) + " (" +
                                     lock->problem() +
                                     "); going on without locks, so another "
                                     "process could work on the same files"] { warn(line); });
      }
      break;
    case SourceLock::Held:
      break;
  }
  // Released before the proof, which may rebuild a whole picture, so that a real run elsewhere
  // does not find the file busy all that time.
  if (run.dryRun) lock.reset();  // a dry run only looks

  std::string distrusted;
  if (run.trustProvenResults) {
    // Taken before the proof reads the source, so a later version is never removed.
    const Result<SourceIdentity> identity = IdentifySource(source);
    const EarlierResult earlier =
        FindProvenResult(token, source, run.mode, JobMemoryBudget(run.options.jobs));
    // A stop may have cut the proof short, so its answer is not used: the task goes back to
    // pending instead of being reported as distrusted.
    if (token.stop_requested()) {
      return settle(run, item, Disposition::Pipeline, StatusPending);
    }
    if (earlier.proven) {
      post(run, item,
           [](TaskItem&, ItemNote& note) { note.disposition = Disposition::AlreadyConverted; });
      return SettleAlreadyConverted(item, earlier, identity, run.options, run.callbacks,
                                    run.dryRun);
    }
    distrusted = earlier.distrusted;
  }
  // Noted before the dry-run exit, so that a dry run also tells why the file already there was not
  // accepted.
  if (!distrusted.empty()) {
    post(run, item, [distrusted](TaskItem&, ItemNote& note) { note.distrusted = distrusted; });
  }
  if (run.dryRun) return settle(run, item, Disposition::WouldConvert, StatusSkipped);
  // Earlier results were looked at above, or are to be converted again.
  processSingleItem(token, item, run.callbacks, run.options, EarlierResults::Ignore);
}

}  // namespace tavrin::cli
