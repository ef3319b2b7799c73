#pragma once
// Carries one task from its source to a proven, final output.

#include <functional>
#include <stop_token>
#include <string>

#include "engine/batch_callbacks.h"
#include "model/settings.h"
#include "model/task.h"

namespace tavrin {

// Never changes the record itself: every change is posted through callbacks.Dispatch.
void processSingleItem(std::stop_token token, const TaskRef& item, const BatchCallbacks& callbacks,
                       const AppSettings& settings);

// Keeps, trashes (through moveToTrash) or deletes the source, but only while it is still the
// file proven. A failure leaves it where it was and says why.
Status applyDeleteBehavior(const std::string& source, const SourceIdentity& proven,
                           DeleteBehavior behavior, const MoveToTrashFunc& moveToTrash);

}  // namespace tavrin
