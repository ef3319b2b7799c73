#pragma once
// The controller: one record that holds everything the window shows, and the commands the user
// gives to the two task lists. Only the interface thread reads or writes it; background work
// changes it through Dispatch.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/add_job.h"
#include "app/desktop.h"
#include "app/toast_kind.h"
#include "app/workspace_figures.h"
#include "model/check_verdict.h"
#include "model/i18n.h"
#include "model/settings.h"
#include "model/stats.h"
#include "model/task.h"
#include "services/hardware.h"
#include "services/thumbnail.h"
#include "services/updater.h"
#include "toolkit/bitmap.h"
#include "toolkit/list.h"

namespace tavrin::app {

enum ViewPage : int { ViewWorkspace = 0, ViewStats = 1, ViewSettings = 2 };

using TaskList = std::vector<TaskRef>;
using ToastClock = std::chrono::steady_clock;

class DispatchQueue;
class StatsWriter;
class OneShotTimers;

struct App {
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The desktop whose window the controller draws into; null until SetWindow.
  Desktop* win = nullptr;
  ViewPage currentView = ViewWorkspace;
  ViewPage prevView = ViewWorkspace;  // only the page animations read it
  WorkflowMode mode = ModeCompress;
  TaskList compressTasks;
  TaskList restoreTasks;
  ui::Selection compressSelection;
  ui::Selection restoreSelection;
  ui::ListState compressListState;
  ui::ListState restoreListState;
  AppSettings settings;
  StatsData stats;
  HardwareInfo hw;
  std::shared_ptr<Translator> tr;
  std::shared_ptr<ThumbnailCache> thumbs;
  std::function<void()> cancelBatch;  // set exactly while isProcessing
  bool isProcessing = false;
  int processedCount = 0;
  int totalBatchCount = 0;
  std::string toastMsg;  // empty: no toast
  ToastKind toastKind = ToastKind::Info;
  ToastClock::time_point toastUntil;
  bool toastOffersUndo = false;  // the toast shown tells of a removal and carries Undo
  bool toastHovered = false;     // set by the view: a toast pointed at does not go
  bool checkingUpdates = false;
  std::shared_ptr<const UpdateInfo> availableUpdate;
  bool showDeleteConfirmModal = false;
  bool showQuitConfirmModal = false;  // closing while a batch runs asks first
  bool showAbout = false;
  bool showShortcuts = false;
  bool addMenuOpen = false;
  bool langMenuOpen = false;
  bool deleteMenuOpen = false;
  std::string contextMenuTaskID;
  ui::Bitmap logoBitmap;  // empty when the logo could not be decoded
  bool windowMaximized = false;
  bool windowFullScreen = false;

  // --- Dispatch and toast (app.cpp) ---

  // Runs the callback later on the interface thread, in posting order, then redraws. Any thread.
  void Dispatch(std::function<void()> callback);
  // A Dispatch that stays safe to call after the record is gone (for the thumbnail cache and
  // other background work that may outlive a frame).
  DispatchFunc Dispatcher() const;
  // A duration of zero or less shows the toast for 3 seconds.
  void ShowToast(ToastKind kind, const std::string& text,
                 std::chrono::nanoseconds duration = std::chrono::nanoseconds(0));

  // True while the main window exists.
  bool hasWindow() const;

  // --- Window (window_attach.cpp) ---

  // Attaches the desktop's window (or detaches it with null): title, state flags and listener.
  void SetWindow(Desktop* desktop);

  // --- Adding (add_paths.cpp) ---
  // Adds run one at a time in the order asked; each walks its paths on a thread of its own while
  // a window is shown (before that nothing draws, so the walk runs here) and its rows arrive in
  // chunks. One toast sums up each add.

  // launchFolder: where a later launch ran, for the relative lines of its list file.
  void HandleLaunchArgs(std::span<const std::string> args, const std::string& launchFolder = {});
  void addPathsInternal(const std::vector<std::string>& paths, bool suggest);
  void addPathsForMode(WorkflowMode m, const std::vector<std::string>& paths);
  bool isAdding() const { return adding_ != nullptr; }
  // Photos found so far by the add under way.
  int addingFound() const { return adding_ ? adding_->found : 0; }
  // Ends the add under way and those waiting; the rows already added stay.
  void StopAdding();

  // --- Lists (list_commands.cpp), pickers (pickers.cpp) and pages (pages.cpp) ---

  // Removals keep their rows for one Undo (a button on their toast, or Ctrl+Z) until the next
  // removal.
  void RemoveItem(const std::string& id);
  void RemoveSelected();
  void ClearTasks();
  bool canUndoRemoval() const { return !removed_.rows.empty(); }
  // Puts the rows of the last removal back where they were, selected; a row listed again since
  // stays once. Refused while a batch runs, as removals are.
  void UndoRemoval();
  void RetryFailed();
  void RetryItem(const TaskRef& task);
  void PickFiles();
  void PickFolder();
  void closeMenus();
  // Shows a page, remembering the one left in prevView.
  void setView(ViewPage page);
  // Shows the page, or the workspace when the page is already shown.
  void toggleView(ViewPage page);
  // The mode switcher: while no batch runs, shows the list of mode m on the workspace.
  void setMode(WorkflowMode m);
  // Adds every task of the current list to the current selection.
  void selectAll();

  int failedCount() const;
  bool hasPendingTasks() const;
  TaskList& currentTasks();
  const TaskList& currentTasks() const;
  TaskList* tasksSlicePtr(WorkflowMode m);
  // The island's figures for the current list, counted again only after the list changed: a
  // pass over 100,000 tasks each frame would cost more than the rest of the frame.
  const WorkspaceFigures& currentFigures();
  // Says that a task was edited in place or removed. The commands and the batch's reports call
  // it themselves; only code that edits tasks directly must. Appending needs no call.
  void listChanged() { ++listRevision_; }
  ui::Selection& activeSelection();
  ui::ListState& activeListState();
  ui::ListState& listStateOf(WorkflowMode m);

  // --- Batch (batch_control.cpp) ---

  // Whether the window may close now. While a batch runs it may not: the question opens.
  bool MayClose();
  // Ctrl+Q: closes the window, asking first while a batch runs.
  void RequestQuit();
  // The answer "Stop and Quit": the batch stops and the window closes.
  void QuitConfirmed();

  void StartBatch();
  void StopBatch();
  // For the program's exit: cancels a running batch, lets its workers remove their temporary
  // files and report (waiting at most `grace`), writes the statistics still pending, and stops
  // all background delivery. Safe to call twice; the destructor calls it.
  void Shutdown(std::chrono::milliseconds grace = std::chrono::seconds(3));

  // Waits until the statistics recorded so far are on disk.
  void FlushStats();

  // --- Checks of results (result_checks.cpp) ---

  // Checks the given rows' files as one batch, writing and removing nothing; each row then shows
  // what was found, and a toast the counts. Refused while a batch runs.
  void CheckResults(const TaskList& tasks);
  // What the last check of the row with this ID found; null when it was not checked (or is being
  // checked: then checking() says so).
  const CheckReport* checkOf(const std::string& id) const;
  bool checking(const std::string& id) const;

 private:
  void onBatchProgress(int done, int total);
  void onBatchFinish(bool stopped);
  void onCheckFinish(bool stopped);
  void openPicker(OpenDialogOptions options);
  void enqueueAdd(AddRequest request);
  void startNextAdd();
  void takeScanChunk(ScanChunk&& chunk);
  void takeFiles(AddJob& job, const ScanChunk& chunk);
  void finishAdd();
  void setTaskbar(TaskbarState state, double fraction);
  // Ends the toast after the duration, or once the pointer has left it.
  void expireToastAfter(std::chrono::nanoseconds duration);
  void resetToPending(TaskItem& task);
  // Takes the current list's rows that match out of it, kept for UndoRemoval.
  void removeRows(const std::function<bool(const TaskRef&)>& match);
  // After a batch a retry started: a toast for the retried tasks that failed again.
  void reportRetries(bool stopped);
  // Once a window's first conversion has made JXL files, says that they stay viewable.
  void noteJxlStaysViewable(bool stopped);
  // The batch's own dispatcher: every report may change a task, so each marks the list changed.
  DispatchFunc batchDispatcher();
  // Marks a batch of `total` rows as running, once the last one's thread has returned; the token
  // is the new batch's, cancelled by Stop.
  std::stop_token beginBatch(int total);

  std::shared_ptr<DispatchQueue> queue_;
  std::unique_ptr<StatsWriter> statsWriter_;
  std::unique_ptr<OneShotTimers> timers_;
  std::thread batchThread_;
  std::shared_ptr<const TaskList> batchSnapshot_;
  std::vector<TaskRef> batchTasks_;  // pending when the running batch started: its own figures
  std::vector<TaskRef> retried_;     // by the retry that started the running batch
  // By row ID: what checks found, and the rows the running check has not reported yet.
  std::unordered_map<std::string, CheckReport> checks_;
  std::unordered_set<std::string> checking_;
  std::array<int, 4> checkCounts_{};  // of the running check, by verdict
  bool shutDown_ = false;
  bool quitConfirmed_ = false;
  // A list handed over by a later launch during a batch, to start when the batch has ended.
  std::optional<WorkflowMode> startAfterBatch_;
  bool jxlViewableNoted_ = false;
  std::uint64_t listRevision_ = 0;
  std::uint64_t removals_ = 0;  // counts removals, which invalidate an add's view of the list
  struct RemovedRows {
    WorkflowMode mode = ModeCompress;
    std::vector<std::pair<std::size_t, TaskRef>> rows;  // with their places, in list order
  } removed_;
  std::deque<AddRequest> addQueue_;
  std::unique_ptr<AddJob> adding_;
  struct FiguresCache {
    WorkflowMode mode = ModeCompress;
    std::uint64_t revision = 0;
    std::size_t size = 0;
    TaskRef lastCounted;  // held, so that no new record can take its address
    bool valid = false;
    WorkspaceFigures figures;
  } figuresCache_;
};

// Detects the hardware, loads settings and statistics, sets the language, decodes the logo
// (any picture format the thumbnail decoders know; none when it fails) and makes the thumbnail
// cache. The calling thread becomes the interface thread.
std::unique_ptr<App> NewApp(std::span<const std::uint8_t> logo);

}  // namespace tavrin::app
