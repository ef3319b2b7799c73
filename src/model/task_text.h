#pragma once
// The words for a task's state, looked up when drawn so they follow the current language.

#include <string>

#include "model/failure_reason.h"
#include "model/i18n.h"
#include "model/task.h"

namespace tavrin {

// "Waiting", "Verifying…", "Done", "Optimal", "Not made by Tavrin", "Damaged file", ...
const std::string& StatusLabel(const TaskItem& task, const Translator& tr);

// What went wrong, what to do and which file was kept (the photo when compressing, the JXL
// when restoring); folder is where the result was to go.
std::string FailureSentence(FailureReason reason, const std::string& folder, WorkflowMode mode,
                            const Translator& tr);

// Why a converted task's source is still there although it was to go; empty for None.
std::string KeptSentence(KeptReason reason, const Translator& tr);

// Why a failed or skipped task ended so, or why a converted one kept its source, as the window
// says it (a failure of no known cause points to the row's menu); empty when its label says it
// all.
std::string StatusSentence(const TaskItem& task, const Translator& tr);

}  // namespace tavrin
