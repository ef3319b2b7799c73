/*
 * Describes what became of each file and counts it, for both the human report and the JSON output.
 * DescribeOutcome combines a task record with its note into a FileOutcome; RunTotals::Add sorts
 * that by its status text, and OutcomeJson and TotalsJson write the objects. The status strings
 * tie these steps together: a new one needs a counter in Add, or it is counted as skipped.
 */
#include "cli/file_outcome.h"

#include <nlohmann/json.hpp>

#include "model/task_text.h"

namespace tavrin::cli {

namespace {

using Json = nlohmann::ordered_json;

// An indent of -1 keeps the object on one line. File names can hold bytes that are not UTF-8, on
// which dump would throw by default; replace puts U+FFFD in their place.
std::string line(const Json& object) {
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The pipeline's own outcomes: the task record tells them.
void describePipelineOutcome(const TaskItem& task, const Translator& tr, FileOutcome& out) {
  out.sourceBytes = task.OriginalSize;
  switch (task.Status) {
    case StatusCompleted:
      out.status = "converted";
      out.result = task.OutputPath;
      out.resultBytes = task.CompressedSize;
      break;
    case StatusFailed:
      out.status = "failed";
      out.failure = FailureCode(task.Failure);
      out.reason = FailureSentence(task.Failure, task.DirectoryPath, task.Mode, tr);
      out.details = task.ErrorMessage;
      break;
    // Takes every status but completed and failed, so a task should be described only once it has
    // finished.
    default:
      out.status = "skipped";
      out.reason = task.Mode == ModeRestore
                       ? "a JPEG XL file of its own: not made from a JPEG or PNG"
                       : "the result (" + std::to_string(task.CompressedSize) +
                             " bytes) is not smaller than the source";
      // Damage replaces the reason chosen above, in either mode, while the status stays "skipped".
      if (task.Note == NoteDamagedSource) {
        out.reason = FailureSentence(FailureReason::Damaged, task.DirectoryPath, task.Mode, tr);
      }
      break;
  }
}

}  // namespace

FileOutcome DescribeOutcome(const TaskItem& task, const ItemNote& note, const Translator& tr) {
  FileOutcome out;
  out.source = task.FilePath;
  out.kind = note.kind;
  out.sourceBytes = task.OriginalSize;
  // The note decides first; the task's own status counts only for Pipeline.
  switch (note.disposition) {
    case Disposition::Pipeline:
      describePipelineOutcome(task, tr, out);
      break;
    case Disposition::AlreadyConverted:
      out.status = "already-converted";
      out.result = task.OutputPath;
      out.resultBytes = task.CompressedSize;
      break;
    case Disposition::WouldConvert:
      // The result stays unset because nothing was written, so a dry run adds no bytes to the
      // totals for this file.
      out.status = "would-convert";
      break;
    case Disposition::Busy:
      out.status = "busy";
      out.reason = "another process is working on it";
      break;
    case Disposition::Gone:
      out.status = "skipped";
      out.reason = "no longer there";
      break;
  }
  return out;
}

void RunTotals::Add(const FileOutcome& outcome) {
  const std::string& s = outcome.status;
  // Binds to the matching counter itself, so the increment below changes the member.
  int& counter = s == "converted"           ? converted
                 : s == "already-converted" ? alreadyConverted
                 : s == "would-convert"     ? wouldConvert
                 : s == "busy"              ? busy
                 : s == "failed"            ? failed
                                            : skipped;
  ++counter;
  // Only outcomes with a result count, converted now or earlier, so both sums cover the same
  // files.
  if (outcome.result) {
    sourceBytes += outcome.sourceBytes;
    resultBytes += outcome.resultBytes.value_or(0);
  }
}

int RunTotals::NotProcessed() const {
  // Every file adds to exactly one counter, so the remainder is the files without an outcome.
  return files - converted - alreadyConverted - wouldConvert - skipped - busy - failed;
}

std::string OutcomeJson(const FileOutcome& o) {
  // The keys listed here are present in each object, with null for a missing result; failure,
  // reason and details appear only when they have text. ordered_json keeps this order.
  Json object = {{"type", "file"},
                 {"source", o.source},
                 {"result", o.result ? Json(*o.result) : Json(nullptr)},
                 {"kind", o.kind},
                 {"status", o.status},
                 {"source_bytes", o.sourceBytes},
                 {"result_bytes", o.resultBytes ? Json(*o.resultBytes) : Json(nullptr)}};
  if (!o.failure.empty()) object["failure"] = o.failure;
  if (!o.reason.empty()) object["reason"] = o.reason;
  if (!o.details.empty()) object["details"] = o.details;
  return line(object);
}

std::string TotalsJson(const RunTotals& t) {
  return line(Json{{"type", "summary"},
                   {"files", t.files},
                   {"converted", t.converted},
                   {"already_converted", t.alreadyConverted},
                   {"would_convert", t.wouldConvert},
                   {"skipped", t.skipped},
                   {"busy", t.busy},
                   {"failed", t.failed},
                   {"not_processed", t.NotProcessed()},
                   {"source_bytes", t.sourceBytes},
                   {"result_bytes", t.resultBytes}});
}

}  // namespace tavrin::cli
