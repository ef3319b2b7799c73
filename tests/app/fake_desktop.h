#pragma once
// A desktop for tests: records every call, keeps posted callbacks until the test pumps them on its
// own thread (the interface thread), and answers open dialogs as the test says.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop.h"

namespace tavrin::app::test {

class FakeDesktop : public Desktop {
 public:
  struct Dialog {
    OpenDialogOptions options;
    std::function<void(std::vector<std::string>)> done;
  };

  // --- What the test drives ---

  // Runs the callbacks posted so far, as the main loop would; returns how many ran.
  int RunPosted();
  // Runs posted callbacks until `done` holds; false when `limit` passed first.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Waits, without running anything, until a callback is posted; false when `limit` passed.
  bool WaitForPost(std::chrono::milliseconds limit = std::chrono::seconds(60));
  // The same, until `deadline`.
  bool WaitUntilPost(std::chrono::steady_clock::time_point deadline);
  // Answers the oldest open dialog; the answer arrives later on the main loop, as on a desktop.
  void AnswerDialog(std::vector<std::string> paths);
  // The window was maximised, restored, or entered or left full screen.
  void ChangeWindowState(WindowFlags flags);

  // --- What the test reads (interface thread) ---

  int Posts() const { return posts_.load(); }
  int FrameRequests() const { return frames_.load(); }
  bool windowOpen = true;
  bool focused = true;
  WindowFlags flags;
  std::vector<std::string> titles;
  std::vector<std::pair<TaskbarState, double>> taskbar;
  std::deque<Dialog> dialogs;
  std::vector<std::string> trashed;
  Status trashAnswer;  // what MoveToTrash answers; on success the file is removed
  Status openAnswer;   // what ShowURI and LaunchDefaultForURI answer
  std::vector<std::string> shownURIs, launchedURIs, revealed, copied;
  std::vector<std::pair<std::string, std::string>> notices;  // title, body
  int quits = 0;
  bool showsJxl = false;  // what ShowsJxl answers

  // --- Desktop ---

  void Post(std::function<void()> callback) override;
  void RequestFrame() override { ++frames_; }
  bool HasWindow() const override { return windowOpen; }
  void SetWindowTexts(const WindowTexts& texts) override { titles.push_back(texts.title); }
  WindowFlags WindowState() const override { return flags; }
  bool WindowFocused() const override { return windowOpen && focused; }
  void OnWindowStateChanged(std::function<void(WindowFlags)> changed) override;
  void SetTaskbarProgress(TaskbarState state, double fraction) override;
  void Quit() override { ++quits; }
  void OpenDialog(const OpenDialogOptions& options,
                  std::function<void(std::vector<std::string>)> done) override;
  Status MoveToTrash(const std::string& path) override;
  Status ShowURI(const std::string& uri) override;
  Status LaunchDefaultForURI(const std::string& uri) override;
  bool ShowItemInFileManager(const std::string& path) override;
  void CopyText(const std::string& text) override { copied.push_back(text); }
  void Notify(const std::string& title, const std::string& body) override {
    notices.emplace_back(title, body);
  }
  bool ShowsJxl() const override { return showsJxl; }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> loop_;
  std::atomic<int> posts_{0};
  std::atomic<int> frames_{0};
  std::vector<std::function<void(WindowFlags)>> stateListeners_;
};

}  // namespace tavrin::app::test
