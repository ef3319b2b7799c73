#pragma once
// Carries one task from its source to a proven, final output.

#include <functional>
#include <stop_token>
#include <string>

#include "engine/batch_callbacks.h"
#include "engine/batch_options.h"
#include "engine/earlier_result.h"
#include "engine/source_identity.h"
#include "model/task.h"

namespace tavrin {

enum class EarlierResults {
  Trust,   // a proven result beside the source is the conversion: nothing new is written
  Ignore,  // the caller has looked already, or was asked to convert again
};

// Never changes the record itself: every change is posted through callbacks.Dispatch.
void processSingleItem(const std::stop_token& token, const TaskRef& item,
                       const BatchCallbacks& callbacks, const BatchOptions& options,
                       EarlierResults earlier = EarlierResults::Trust);

// Settles the task as converted by the earlier result, and deals with the source as after a
// conversion while it is still the file `identity` names; not when only looking, nor when the
// result cannot give the source back.
void SettleAlreadyConverted(const TaskRef& item, const EarlierResult& earlier,
                            const Result<SourceIdentity>& identity, const BatchOptions& options,
                            const BatchCallbacks& callbacks, bool lookOnly);

// Keeps, trashes (through moveToTrash) or deletes the source, but only while it is still the
// file proven. A failure leaves it where it was and says why.
Status applyDeleteBehavior(const std::string& source, const SourceIdentity& proven,
                           DeleteBehavior behavior, const MoveToTrashFunc& moveToTrash);

}  // namespace tavrin
