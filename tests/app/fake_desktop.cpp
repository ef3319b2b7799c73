/*
 * Plays the desktop for tests: calls are recorded in public members, and callbacks posted from
 * other threads wait in a queue until the test's own thread runs them. A dialog's answer takes the
 * same route, since AnswerDialog posts the stored callback and the next RunPosted or PumpUntil
 * runs it. The mutex guards only that queue, so the recorded members belong to the interface
 * thread alone.
 */
#include "fake_desktop.h"

#include <unistd.h>

namespace tavrin::app::test {

int FakeDesktop::RunPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping the whole queue out lets the callbacks run without the lock, so one that calls Post
    // does not deadlock. What it posts waits for the next call and is not counted in this one.
    batch.swap(loop_);
  }
  for (auto& callback : batch) callback();
  return static_cast<int>(batch.size());
}

bool FakeDesktop::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    RunPosted();
    // Asked before the clock is read, so even a limit of zero runs the queue and checks the
    // condition once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // What another thread does in answer posts nothing, so look again every few milliseconds.
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !loop_.empty(); });
  }
}

bool FakeDesktop::WaitForPost(std::chrono::milliseconds limit) {
  return WaitUntilPost(std::chrono::steady_clock::now() + limit);
}

bool FakeDesktop::WaitUntilPost(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return posted_.wait_until(lock, deadline, [this] { return !loop_.empty(); });
}

void FakeDesktop::AnswerDialog(std::vector<std::string> paths) {
  Dialog dialog = std::move(dialogs.front());
  dialogs.pop_front();
  Post([done = std::move(dialog.done), paths = std::move(paths)] { done(paths); });
}

void FakeDesktop::ChangeWindowState(WindowFlags changed) {
  // Set before the listeners run, so one that asks WindowState sees the new state.
  flags = changed;
  for (auto& listener : stateListeners_) listener(changed);
}

void FakeDesktop::Post(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    loop_.push_back(std::move(callback));
  }
  ++posts_;
  posted_.notify_all();
}

void FakeDesktop::OnWindowStateChanged(std::function<void(WindowFlags)> changed) {
  stateListeners_.push_back(std::move(changed));
}

void FakeDesktop::SetTaskbarProgress(TaskbarState state, double fraction) {
  taskbar.emplace_back(state, fraction);
}

void FakeDesktop::OpenDialog(const OpenDialogOptions& options,
                             std::function<void(std::vector<std::string>)> done) {
  dialogs.push_back({options, std::move(done)});
}

Status FakeDesktop::MoveToTrash(const std::string& path) {
  trashed.push_back(path);
  if (trashAnswer.ok()) ::unlink(path.c_str());
  return trashAnswer;
}

Status FakeDesktop::ShowURI(const std::string& uri) {
  shownURIs.push_back(uri);
  return openAnswer;
}

Status FakeDesktop::LaunchDefaultForURI(const std::string& uri) {
  launchedURIs.push_back(uri);
  return openAnswer;
}

bool FakeDesktop::ShowItemInFileManager(const std::string& path) {
  revealed.push_back(path);
  return true;
}

}  // namespace tavrin::app::test
