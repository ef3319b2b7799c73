/*
 * Turns a task's stored status, note and reasons into translated words. StatusLabel picks the
 * short label, and StatusSentence the longer explanation, which it takes from FailureSentence for
 * failed or damaged files and from KeptSentence for completed ones. FailureSentence in turn wraps
 * the text of failureCause in a remark on which file was kept. Nothing is stored here, so the
 * language is that of the translator passed in.
 */
#include "model/task_text.h"

namespace tavrin {

const std::string& StatusLabel(const TaskItem& task, const Translator& tr) {
  // A note counts only under its own status: NoteStopped on a completed task still gives
  // "Status_Completed". A value outside the enum reaches the pending label after the switch.
  switch (task.Status) {
    case StatusPending:
      return tr.T(task.Note == NoteStopped ? "Status_Cancelled" : "Status_Pending");
    case StatusProcessing:
      return tr.T(task.Note == NoteVerifying ? "Status_Verifying" : "Status_Processing");
    case StatusCompleted:
      return tr.T(task.Note == NoteAlreadyConverted ? "Status_AlreadyConverted"
                                                    : "Status_Completed");
    case StatusFailed:
      // A damaged file is one however it was found: the same word as a skipped one.
      return tr.T(task.Failure == FailureReason::Damaged ? "Status_DamagedSource"
                                                         : "Status_Failed");
    case StatusSkipped:
      if (task.Note == NoteAlreadyOptimal) return tr.T("Table_AlreadyOptimal");
      if (task.Note == NoteNativeJxl) return tr.T("Status_NativeJxl");
      if (task.Note == NoteDamagedSource) return tr.T("Status_DamagedSource");
      // A skipped task with any other note, NoteNone included, gets the general word.
      return tr.T("Status_Skipped");
  }
  return tr.T("Status_Pending");
}

std::string StatusSentence(const TaskItem& task, const Translator& tr) {
  if (task.Status == StatusFailed) {
    // The folder appears only in the FolderNotWritable text. An unknown failure is wrapped twice:
    // "Failure_Unknown" goes into the kept-file format here, and that sentence into
    // "Failure_DetailsInMenuFmt" below.
    const std::string sentence = FailureSentence(task.Failure, task.DirectoryPath, task.Mode, tr);
    // Nothing more is known than the step's own words, which the row's menu copies.
    if (task.Failure == FailureReason::Unknown) return tr.Tf("Failure_DetailsInMenuFmt", sentence);
    return sentence;
  }
  // KeptSentence is empty for KeptReason::None, so an ordinary completed task has no sentence.
  if (task.Status == StatusCompleted) return KeptSentence(task.SourceKept, tr);
  if (task.Status != StatusSkipped) return {};
  // Takes the failure's wording, so a damaged file reads the same whether it was skipped or
  // failed.
  if (task.Note == NoteDamagedSource) {
    return FailureSentence(FailureReason::Damaged, task.DirectoryPath, task.Mode, tr);
  }
  // The size is that of the result that was not kept; without one there is no figure to show and
  // the label must do.
  if (task.Note == NoteAlreadyOptimal && task.CompressedSize > 0) {
    return tr.Tf("Status_NotSmallerFmt", FormatBytes(task.CompressedSize, tr));
  }
  return {};
}

std::string KeptSentence(KeptReason reason, const Translator& tr) {
  switch (reason) {
    case KeptReason::None:
      return {};
    case KeptReason::DataNotCarried:
      return tr.T("Kept_DataNotCarried");
    case KeptReason::PixelsOnly:
      return tr.T("Kept_PixelsOnly");
    case KeptReason::AttributesNotCarried:
      return tr.T("Kept_AttributesNotCarried");
    case KeptReason::ChangedAfterProof:
      return tr.T("Kept_ChangedAfterProof");
    case KeptReason::NoTrash:
      return tr.T("Kept_NoTrash");
    case KeptReason::TrashFailed:
      return tr.T("Kept_TrashFailed");
    case KeptReason::DeleteFailed:
      return tr.T("Kept_DeleteFailed");
    // Leaves the switch for the general text below, which also catches a value outside the enum. A
    // new reason needs its own case, or it reads as "Kept_Other".
    case KeptReason::Other:
      break;
  }
  return tr.T("Kept_Other");
}

namespace {

// Gives only the cause; which file was kept is added by FailureSentence. Unknown, and a value
// without a case, end at "Failure_Unknown".
std::string failureCause(FailureReason reason, const std::string& folder, const Translator& tr) {
  switch (reason) {
    case FailureReason::Unknown:
      break;
    case FailureReason::NotAnImage:
      return tr.T("Failure_NotAnImage");
    case FailureReason::CmykJpeg:
      return tr.T("Failure_CmykJpeg");
    case FailureReason::JpegNotTranscodable:
      return tr.T("Failure_JpegNotTranscodable");
    case FailureReason::Damaged:
      return tr.T("Failure_Damaged");
    case FailureReason::SourceMissing:
      return tr.T("Failure_SourceMissing");
    case FailureReason::SourceUnreadable:
      return tr.T("Failure_SourceUnreadable");
    case FailureReason::FolderNotWritable:
      return tr.Tf("Failure_FolderNotWritableFmt", folder);
    case FailureReason::DiskFull:
      return tr.T("Failure_DiskFull");
    case FailureReason::DiskSpaceLow:
      return tr.T("Error_DiskSpaceLow");
    case FailureReason::TooLarge:
      return tr.T("Failure_TooLarge");
    case FailureReason::Unproven:
      return tr.T("Failure_Unproven");
    case FailureReason::ChangedAfterProof:
      return tr.T("Failure_ChangedAfterProof");
  }
  return tr.T("Failure_Unknown");
}

}  // namespace

std::string FailureSentence(FailureReason reason, const std::string& folder, WorkflowMode mode,
                            const Translator& tr) {
  std::string cause = failureCause(reason, folder, tr);
  // A file that is gone or cannot be read was left alone; every other failure left the file it
  // started from: the photo when compressing, the JXL when restoring.
  if (reason == FailureReason::SourceMissing || reason == FailureReason::SourceUnreadable)
    return cause;
  // The cause is an argument of the format, so each translation decides where it stands. DiskFull
  // in ModeRestore puts the "Failure_DiskFull" text into "Failure_KeptJxlFmt".
  return tr.Tf(mode == ModeRestore ? "Failure_KeptJxlFmt" : "Failure_KeptOriginalFmt", cause);
}

}  // namespace tavrin
