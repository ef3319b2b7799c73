#pragma once
// One file in one of the two task lists, and the byte-size formatter of the interface.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/failure_reason.h"
#include "model/kept_reason.h"
#include "model/quantities.h"

namespace tavrin {

class Translator;

enum WorkflowMode : int { ModeCompress = 0, ModeRestore = 1 };

enum TaskStatus : int {
  StatusPending = 0,
  StatusProcessing = 1,
  StatusCompleted = 2,
  StatusFailed = 3,
  StatusSkipped = 4,
};

// What the status alone does not say; turned into words when drawn, so a language switch
// changes every row at once.
enum TaskNote : int {
  NoteNone = 0,
  NoteVerifying,         // processing: the result is being proven
  NoteStopped,           // pending: a stopped batch left it
  NoteAlreadyOptimal,    // skipped: the result was not smaller
  NoteNativeJxl,         // skipped: a JXL made by neither a JPEG nor a PNG
  NoteAlreadyConverted,  // completed: a proven result was already beside the source
  NoteDamagedSource,     // skipped: the source is cut short or damaged; its result was not smaller
};

struct TaskItem {
  std::string FilePath;
  std::string OutputPath;
  std::string FileName;
  std::string DirectoryPath;
  std::string Extension;
  std::int64_t OriginalSize = 0;
  std::int64_t CompressedSize = 0;
  TaskStatus Status = StatusPending;
  TaskNote Note = NoteNone;
  FailureReason Failure = FailureReason::Unknown;  // of a failed task
  // The failing step's own text (a tool's log, a system error), kept as details to copy.
  std::string ErrorMessage;
  WorkflowMode Mode = ModeCompress;
  // Why a completed task's source is still in place although the settings asked to trash or
  // delete it (None otherwise), and the failing step's own text about it.
  KeptReason SourceKept = KeptReason::None;
  std::string SourceKeptReason;

  // Its identity within its list: two rows of one list never share it.
  const std::string& ID() const { return FilePath; }
  // The file that opening or revealing the task acts on.
  std::string ResolvedPath() const;
  std::string FormattedOriginalSize(const Translator& tr) const;
  // A result is on disk: one that was not smaller was never kept.
  bool ResultKept() const { return Status == StatusCompleted && CompressedSize > 0; }
  // Failed for a reason that trying again may change.
  bool Retryable() const { return Status == StatusFailed && RetryCanHelp(Failure); }
  // "—" unless a result was kept.
  std::string FormattedCompressedSize(const Translator& tr) const;
  // The result's file name when it is not the one expected (another file held that name, so
  // "a (2).jpg"); empty otherwise.
  std::string OtherOutputName() const;
  // Fraction of the original saved; only meaningful when 0 < CompressedSize < OriginalSize.
  double SavingsRatio() const;
  std::string SavingsText(const Translator& tr) const;
};

using TaskRef = std::shared_ptr<TaskItem>;

TaskRef NewTaskItem(std::string_view path, std::int64_t size, WorkflowMode mode);

// Lexical clean-up: collapses separators, drops ".", resolves "..", drops a trailing "/".
std::string CleanPath(std::string_view path);

}  // namespace tavrin
