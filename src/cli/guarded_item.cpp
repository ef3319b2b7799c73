#include "cli/guarded_item.h"

#include <sys/stat.h>

#include <optional>

#include "cli/quoting.h"
#include "cli/sibling_result.h"
#include "cli/source_lock.h"
#include "engine/jxl_container.h"
#include "engine/output_files.h"
#include "engine/path_names.h"
#include "engine/pipeline.h"
#include "engine/result_proof.h"
#include "engine/source_identity.h"

namespace tavrin::cli {

namespace {

// Numbered names looked at for an earlier result; a run never makes this many of one stem.
constexpr int kNumberedNamesTried = 20;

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

std::int64_t sizeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// The result beside the source is the conversion's: the source is dealt with as after one.
void alreadyConverted(GuardedRun& run, const TaskRef& item, const std::string& result,
                      const Result<SourceIdentity>& proven) {
  const std::string& source = item->FilePath;
  const DeleteBehavior behavior = run.settings.DeleteBehavior;
  const bool removesSource = behavior == MoveToTrash || behavior == DeleteImmediately;
  const std::int64_t sourceBytes = sizeOf(source), resultBytes = sizeOf(result);
  std::string keptReason;
  if (!run.dryRun && removesSource) {
    Status handled = proven ? syncFileAndFolder(result) : Status(proven.error());
    if (handled) {
      handled = applyDeleteBehavior(source, *proven, behavior, run.callbacks.MoveToTrash);
    }
    if (!handled) keptReason = handled.error().message;
  }
  post(run, item, [result, sourceBytes, resultBytes, keptReason](TaskItem& t, ItemNote& note) {
    note.disposition = Disposition::AlreadyConverted;
    t.Status = StatusCompleted;
    t.Note = NoteAlreadyConverted;
    t.OriginalSize = sourceBytes;
    t.CompressedSize = resultBytes;
    t.OutputPath = result;
    t.SourceKeptReason = keptReason;
  });
}

// Whether the JXL could be the source's result at all, read from its boxes alone: a cheap test
// that spares decoding the result of another kind of source.
bool kindCanMatch(const std::string& jxl, const std::string& photo) {
  const JxlKind kind = InspectJxl(jxl);
  return HasPngExtension(photo) ? kind == JxlFromPng : kind != JxlFromPng;
}

// Finds the source's proven result among the names a conversion could have given it: the
// sibling, then "stem (2).ext", "stem (3).ext", ... for as long as such names exist (another
// source of the same stem may hold the first). When the sibling itself is there but does not
// prove out, and no other name does, `distrusted` says why.
std::optional<std::string> provenResult(std::stop_token token, const std::string& source,
                                        const std::string& sibling, WorkflowMode mode,
                                        std::string& distrusted) {
  if (sibling.empty()) return std::nullopt;
  for (int n = 1; n <= kNumberedNamesTried && !token.stop_requested(); ++n) {
    const std::string candidate = numberedName(sibling, n);
    struct stat st;
    if (::lstat(candidate.c_str(), &st) != 0) break;
    if (!S_ISREG(st.st_mode)) continue;
    // When restoring, the source is the JXL and the candidate the photo it must rebuild.
    const std::string& jxl = mode == ModeCompress ? candidate : source;
    const std::string& photo = mode == ModeCompress ? source : candidate;
    const Status proof = kindCanMatch(jxl, photo)
                             ? ProveJxlAgainstSource(token, photo, jxl)
                             : Fail("it was made from another kind of picture");
    if (proof) return candidate;
    if (n == 1) distrusted = proof.error().message;
  }
  return std::nullopt;
}

}  // namespace

void processGuardedItem(std::stop_token token, const TaskRef& item, GuardedRun& run) {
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
  if (run.dryRun) lock.reset();  // a dry run only looks

  std::string distrusted;
  if (run.trustProvenResults) {
    // Taken before the proof reads the source, so a later version is never removed.
    const Result<SourceIdentity> identity = IdentifySource(source);
    const std::optional<std::string> proven =
        provenResult(token, source, sibling, run.mode, distrusted);
    if (token.stop_requested()) {
      return settle(run, item, Disposition::Pipeline, StatusPending);
    }
    if (proven) return alreadyConverted(run, item, *proven, identity);
  }
  if (!distrusted.empty()) {
    post(run, item, [distrusted](TaskItem&, ItemNote& note) { note.distrusted = distrusted; });
  }
  if (run.dryRun) return settle(run, item, Disposition::WouldConvert, StatusSkipped);
  processSingleItem(token, item, run.callbacks, run.settings);
}

}  // namespace tavrin::cli
