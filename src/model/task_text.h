#pragma once
// The words for a task's state, looked up when drawn so they follow the current language.

#include <string>

#include "model/failure_reason.h"
#include "model/i18n.h"
#include "model/task.h"

namespace tavrin {

// "Waiting", "Verifying…", "Done", "Optimal", "Native JXL, skipped", ...
const std::string& StatusLabel(const TaskItem& task, const Translator& tr);

// One sentence saying what went wrong and what to do; folder is where the result was to go.
std::string FailureSentence(FailureReason reason, const std::string& folder, const Translator& tr);

// Why a converted task's source is still there although it was to go; empty for None.
std::string KeptSentence(KeptReason reason, const Translator& tr);

// Why a failed or skipped task ended so, or why a converted one kept its source, in one
// sentence; empty when its label says it all.
std::string StatusSentence(const TaskItem& task, const Translator& tr);

}  // namespace tavrin
