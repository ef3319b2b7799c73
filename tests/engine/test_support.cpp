#include "test_support.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/codec_tools.h"
#include "engine/path_names.h"
#include "engine/pipeline.h"
#include "engine/temp_file.h"

namespace tavrin::test {

void writeFakeTool(const std::string& dir, const std::string& name, const std::string& body) {
  writeFile(dir + "/tools/" + name, "#!/bin/sh\n" + body + "\n", 0755);
}

FakeToolsFirst::FakeToolsFirst(const std::string& dir)
    : path_(dir + "/tools:" + std::getenv("PATH")), env_("PATH", path_.c_str()) {}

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
                   MoveToTrashFunc trash) {
  TaskRef task = NewTaskItem(path, 0, mode);
  task->Status = StatusProcessing;
  Recorder recorder;
  BatchCallbacks cb = recorder.callbacks();
  cb.MoveToTrash = std::move(trash);
  processSingleItem(std::stop_token{}, task, cb, settings);
  recorder.drain();
  return task;
}

Status compressTo(const std::string& source, const std::string& out, int effort) {
  const std::string_view base = BaseName(out), ext = ExtensionOf(out);
  Result<TempFile> temp = TempFile::Create(FolderOf(out), std::string(base), std::string(ext));
  if (!temp) return temp.error();
  Result<std::string> jxl = EncodePhoto({}, source, readFile(source), *temp, effort,
                                        ThreadEncoder(1), JobMemoryBudget(1));
  if (!jxl) return jxl.error();
  if (Status written = temp->Replace(*jxl); !written) return written;
  ::unlink(out.c_str());
  Result<std::string> placed = temp->Commit(std::string(base));
  if (!placed) return placed.error();
  return {};
}

std::string cutJpeg() {
  constexpr int kWidth = 128, kHeight = 96;
  std::vector<std::uint8_t> gradient(kWidth * kHeight * 3);
  for (std::size_t i = 0; i < gradient.size(); ++i) {
    gradient[i] = static_cast<std::uint8_t>(i / 3 % kWidth);
  }
  const std::string whole =
      jpegFromPixels({gradient, kWidth, kHeight, PixelLayout::Rgb}, {.quality = 100});
  return whole.substr(0, whole.size() / 2);
}

AppSettings deletingSources() {
  AppSettings settings;
  settings.DeleteBehavior = DeleteImmediately;
  return settings;
}

}  // namespace tavrin::test
