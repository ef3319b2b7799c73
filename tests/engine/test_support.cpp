/*
 * Gives the engine's tests short ways to run one task to its end, to encode a photo without the
 * rest of the pipeline, and to get sources that are hard to handle. A task run here posts its
 * changes to a queue, which is emptied on the calling thread before the task is returned, so a
 * test can read the outcome at once.
 */
#include "test_support.h"

#include <unistd.h>

#include "engine/path_names.h"
#include "engine/photo_encoding.h"
#include "engine/picture_size.h"
#include "engine/pipeline.h"
#include "engine/temp_file.h"

namespace tavrin::test {

BatchCallbacks Recorder::callbacks() {
  BatchCallbacks cb;
  cb.Dispatch = queue.Dispatcher();
  // The callbacks hold a pointer to this Recorder, which must outlive whatever runs them.
  cb.OnProgress = [this](int done, int total) { progress.emplace_back(done, total); };
  cb.OnRecordSavedStat = [this](const std::string& name, std::int64_t, std::int64_t, bool) {
    stats.push_back(name);
  };
  cb.OnFinish = [this](bool cancelled) { finishes.push_back(cancelled); };
  return cb;
}

const Translator& translator() {
  // Built on the first call and shared by all later ones.
  static const Translator tr = NewTranslator();
  return tr;
}

TaskRef processOne(const std::string& path, WorkflowMode mode, const BatchOptions& settings,
                   MoveToTrashFunc trash) {
  TaskRef task = NewTaskItem(path, 0, mode);
  // The task is handed straight to processSingleItem, so its state is set to processing here.
  task->Status = StatusProcessing;
  Recorder recorder;
  BatchCallbacks cb = recorder.callbacks();
  cb.MoveToTrash = std::move(trash);
  processSingleItem(std::stop_token{}, task, cb, settings);
  // processSingleItem has returned, so everything is posted; without this step the task would not
  // yet show its result.
  recorder.drain();
  return task;
}

Status compressTo(const std::string& source, const std::string& out, int effort) {
  const std::string_view base = BaseName(out), ext = ExtensionOf(out);
  // The temporary is made in the target's own folder, where Commit then gives it its final name.
  Result<TempFile> temp = TempFile::Create(FolderOf(out), std::string(base), std::string(ext));
  if (!temp) return temp.error();
  Result<EncodedPhoto> jxl =
      EncodePhoto({}, source, readFile(source), effort, ThreadEncoder(1), JobMemoryBudget(1));
  if (!jxl) return jxl.error();
  if (Status written = temp->Replace(jxl->jxl); !written) return written;
  ::unlink(out.c_str());
  // An older file at this path is already removed, so a failure here does not bring it back.
  Result<std::string> placed = temp->Commit(std::string(base));
  if (!placed) return placed.error();
  return {};
}

std::string cutJpeg() {
  const std::string whole = gradientJpeg(false);
  // Keeps the first half of the bytes: the headers at the start remain, the end marker is lost.
  return whole.substr(0, whole.size() / 2);
}

std::string arithmeticJpeg() {
  return gradientJpeg(true);
}

std::string slowPng() {
  // Drawing and encoding 1600x1200 noisy pixels takes time, so it is done once and each caller
  // gets a copy.
  static const std::string png = makePng(1600, 1200, 1, 60);
  return png;
}

BatchOptions deletingSources() {
  BatchOptions settings;
  settings.source = DeleteImmediately;
  return settings;
}

}  // namespace tavrin::test
