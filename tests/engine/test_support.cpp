#include "test_support.h"

#include "engine/pipeline.h"

namespace tavrin::test {

void writeFakeTool(const std::string& dir, const std::string& name, const std::string& body) {
  writeFile(dir + "/tools/" + name, "#!/bin/sh\n" + body + "\n", 0755);
}

BatchCallbacks Recorder::callbacks() {
  BatchCallbacks cb;
  cb.Dispatch = queue.Dispatcher();
  cb.OnProgress = [this](int done, int total) { progress.emplace_back(done, total); };
  cb.OnRecordSavedStat = [this](const std::string& name, std::int64_t, std::int64_t) {
    stats.push_back(name);
  };
  cb.OnFinish = [this](bool cancelled) { finishes.push_back(cancelled); };
  return cb;
}

const Translator& translator() {
  static const Translator tr = NewTranslator();
  return tr;
}

TaskRef processOne(const std::string& path, WorkflowMode mode, const AppSettings& settings,
                   std::function<Status(const std::string&)> trash) {
  TaskRef task = NewTaskItem(path, 0, mode);
  task->Status = StatusProcessing;
  Recorder recorder;
  BatchCallbacks cb = recorder.callbacks();
  cb.MoveToTrash = std::move(trash);
  processSingleItem(std::stop_token{}, task, translator(), cb, settings);
  recorder.drain();
  return task;
}

}  // namespace tavrin::test
