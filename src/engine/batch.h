#pragma once
// Runs the pending tasks of one list on a bounded number of workers.

#include <functional>
#include <stop_token>
#include <vector>

#include "engine/batch_callbacks.h"
#include "engine/batch_options.h"
#include "model/task.h"

namespace tavrin {

// Takes the tasks pending now, in list order, on min(pending, options.jobs ≥ 1) workers. Progress
// counts 1, 2, … are posted in that order after each task's own outcome; OnFinish is posted last,
// once every worker has ended. Returns after that post.
void RunBatch(std::stop_token token, const std::vector<TaskRef>& items, const BatchOptions& options,
              BatchCallbacks callbacks);

// What a worker does with one task it took; the default is processSingleItem. A step posts every
// change of the record through the batch's Dispatch, as the pipeline does.
using ItemStep = std::function<void(std::stop_token token, const TaskRef& item)>;

// Before its first task a batch removes, in the folders of its tasks, the temporary files of
// processes that are gone; a batch that must change nothing (a dry run) keeps them.
enum class StaleTemps { Remove, Keep };

// The same batch with another per-task step (a program that wraps the pipeline in checks of its
// own).
void RunBatch(std::stop_token token, const std::vector<TaskRef>& items, const BatchOptions& options,
              BatchCallbacks callbacks, const ItemStep& step,
              StaleTemps staleTemps = StaleTemps::Remove);

// Runs step on every one of items, whatever its status, in list order on min(items, workers ≥ 1)
// workers; progress and the end are posted as above. The step alone changes the records.
void RunEach(std::stop_token token, const std::vector<TaskRef>& items, int workers,
             const BatchCallbacks& callbacks, const ItemStep& step);

}  // namespace tavrin
