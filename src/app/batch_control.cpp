// Starting and stopping the batch over the current list, and turning its reports into counters,
// the taskbar progress and the statistics.

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <stop_token>
#include <utility>

#include "app/app.h"
#include "app/batch_notice.h"
#include "app/dispatch_queue.h"
#include "app/stats_writer.h"
#include "app/trash_handoff.h"
#include "engine/batch.h"

namespace tavrin::app {

namespace {

// The batch yields the processor to the window: its workers, and the encoders they start,
// inherit this thread's niceness and its batch scheduling (no preempting a thread that wakes
// to draw), so frames keep their pace on a machine the batch fills. The niceness is mild, so
// that other programs do not starve a batch the user asked for.
constexpr int kBatchNiceness = 5;

void yieldToInterface() {
  const sched_param plain{};
  sched_setscheduler(0, SCHED_BATCH, &plain);
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBatchNiceness);
}

}  // namespace

void App::StartBatch() {
  if (isProcessing || shutDown_) return;
  TaskList& list = currentTasks();
  std::vector<TaskRef> pending;
  for (const TaskRef& task : list) {
    if (task->Status != StatusPending) continue;
    task->Mode = mode;
    task->Note = NoteNone;  // replaces the note a stopped batch left
    pending.push_back(task);
  }
  if (pending.empty()) return;
  listChanged();
  const std::stop_token token = beginBatch(static_cast<int>(pending.size()));
  batchTasks_ = std::move(pending);

  batchSnapshot_ = std::make_shared<const TaskList>(list);
  BatchCallbacks callbacks;
  callbacks.Dispatch = batchDispatcher();
  callbacks.OnProgress = [this](int done, int total) { onBatchProgress(done, total); };
  callbacks.OnRecordSavedStat = [this](const std::string& fileName, std::int64_t sourceSize,
                                       std::int64_t compressedSize, bool sourceRemoved) {
    AddCompression(stats, fileName, sourceSize, compressedSize, sourceRemoved);
    statsWriter_->Save(stats);
  };
  callbacks.OnFinish = [this](bool stopped) { onBatchFinish(stopped); };
  callbacks.MoveToTrash =
      TrashOnInterfaceThread(Dispatcher(), [this](const std::string& path) -> Status {
        if (win == nullptr) return Fail("no desktop to move " + path + " to the trash");
        return win->MoveToTrash(path);
      });
  // The thread owns everything it reads: the snapshot, the translator and the options.
  const BatchOptions options{
      .effort = settings.Effort, .jobs = settings.Concurrency, .source = settings.DeleteBehavior};
  batchThread_ = std::thread(
      [token, snapshot = batchSnapshot_, tr = tr, options, callbacks = std::move(callbacks)] {
        yieldToInterface();
        RunBatch(token, *snapshot, options, callbacks);
      });
}

std::stop_token App::beginBatch(int total) {
  // The last batch posted its end as its final act; its thread is returning.
  if (batchThread_.joinable()) batchThread_.join();
  std::stop_source stop;
  cancelBatch = [stop] { stop.request_stop(); };
  isProcessing = true;
  closeMenus();
  processedCount = 0;
  totalBatchCount = total;
  setTaskbar(TaskbarState::Normal, 0);
  return stop.get_token();
}

DispatchFunc App::batchDispatcher() {
  // The report runs on the interface thread, where the record lives as long as the queue runs.
  return [this, post = Dispatcher()](std::function<void()> report) {
    post([this, report = std::move(report)] {
      report();
      listChanged();
    });
  };
}

void App::StopBatch() {
  if (isProcessing && cancelBatch) cancelBatch();
}

void App::onBatchProgress(int done, int total) {
  processedCount = done;
  totalBatchCount = total;
  if (total > 0) {
    setTaskbar(TaskbarState::Normal, static_cast<double>(done) / static_cast<double>(total));
  }
}

void App::onBatchFinish(bool stopped) {
  isProcessing = false;
  cancelBatch = nullptr;
  if (stopped && batchSnapshot_) {
    for (const TaskRef& task : *batchSnapshot_) {
      if (task->Status >= StatusCompleted) continue;
      task->Status = StatusPending;
      task->Note = NoteStopped;
    }
  }
  // Whoever looks at another window hears of the end; whoever looks at ours sees it.
  if (!stopped && !batchTasks_.empty() && hasWindow() && !win->WindowFocused()) {
    const BatchNotice notice = SummarizeBatch(*tr, batchTasks_.front()->Mode, batchTasks_);
    win->Notify(notice.title, notice.body);
  }
  noteJxlStaysViewable(stopped);
  batchSnapshot_.reset();
  batchTasks_.clear();
  listChanged();
  setTaskbar(TaskbarState::None, 0);
  statsWriter_->Flush();
  reportRetries(stopped);
  // Stopping stops what was waiting too; its rows stay pending in their list.
  const std::optional<WorkflowMode> next = std::exchange(startAfterBatch_, std::nullopt);
  if (next && !stopped && !shutDown_) {
    mode = *next;
    StartBatch();
  }
}

bool App::MayClose() {
  if (!isProcessing || quitConfirmed_) return true;
  closeMenus();
  showQuitConfirmModal = true;
  return false;
}

void App::RequestQuit() {
  if (MayClose() && hasWindow()) win->Quit();
}

void App::QuitConfirmed() {
  quitConfirmed_ = true;
  StopBatch();
  if (hasWindow()) win->Quit();
}

void App::noteJxlStaysViewable(bool stopped) {
  if (jxlViewableNoted_ || stopped || !hasWindow()) return;
  const bool converted =
      std::any_of(batchTasks_.begin(), batchTasks_.end(), [](const TaskRef& task) {
        return task->Mode == ModeCompress && task->Status == StatusCompleted;
      });
  if (!converted || !win->ShowsJxl()) return;
  jxlViewableNoted_ = true;
  ShowToast(ToastKind::Info, tr->T("Toast_JxlStayViewable"), std::chrono::seconds(6));
}

void App::setTaskbar(TaskbarState state, double fraction) {
  if (hasWindow()) win->SetTaskbarProgress(state, fraction);
}

void App::FlushStats() {
  statsWriter_->Flush();
}

void App::Shutdown(std::chrono::milliseconds grace) {
  if (shutDown_) return;
  shutDown_ = true;
  StopAdding();
  if (adding_ && adding_->scan) adding_->scan->Abandon();  // its posts go to a closed queue
  adding_.reset();
  StopBatch();
  // Nobody runs the main loop for us any more: run the workers' reports here, trash requests
  // included, until the batch has ended and every worker has removed its temporary files.
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (isProcessing && std::chrono::steady_clock::now() < deadline) {
    queue_->WaitForWork(deadline);
    queue_->RunQueued();
  }
  if (batchThread_.joinable()) {
    // A batch that outlived the grace holds only what it owns and posts into a closed queue.
    if (isProcessing) {
      batchThread_.detach();
    } else {
      batchThread_.join();
    }
  }
  queue_->Close();
  statsWriter_->Flush();
}

}  // namespace tavrin::app
