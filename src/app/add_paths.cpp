// Filling the lists: the command line, drops and picker results.

#include <string_view>
#include <unordered_set>

#include "app/app.h"
#include "engine/scanner.h"
#include "services/cli.h"

namespace tavrin::app {

void App::HandleCLIArgs(std::span<const std::string> args, const std::string& launchFolder) {
  const CLIArgs parsed = ParseCLIArgs(args, launchFolder);
  if (!parsed.HasArgs) return;
  currentView = ViewWorkspace;
  if (parsed.Mode) mode = *parsed.Mode;
  if (parsed.Paths.empty()) return;
  addPathsInternal(parsed.Paths, !parsed.Mode.has_value());
  if (parsed.Mode && !isProcessing && hasPendingTasks()) StartBatch();
}

void App::addPathsInternal(const std::vector<std::string>& paths, bool suggest) {
  if (paths.empty()) return;
  if (suggest && currentTasks().empty()) {
    const auto [compress, restore] = DetectSuggestedMode(paths);
    if (restore > 0 && compress == 0) {
      mode = ModeRestore;
    } else if (compress > 0 && restore == 0) {
      mode = ModeCompress;
    }
  }
  addPathsForMode(mode, paths);
}

void App::addPathsForMode(WorkflowMode m, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  TaskList& target = *tasksSlicePtr(m);
  const std::vector<DiscoveredFile> found = ScanInputs(paths, m);
  // One set for the whole drop: the records own the strings, and they outlive the set.
  std::unordered_set<std::string_view> listed;
  listed.reserve(target.size() + found.size());
  for (const TaskRef& task : target) listed.insert(task->ID);
  target.reserve(target.size() + found.size());
  for (const DiscoveredFile& file : found) {
    TaskRef task = NewTaskItem(file.Path, file.Size, m);
    if (!listed.insert(task->ID).second) continue;
    target.push_back(std::move(task));
  }
  listChanged();
}

}  // namespace tavrin::app
