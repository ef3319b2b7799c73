#pragma once
// The controller's desktop on GTK: the main window, the launcher's progress, the native open
// dialog, the trash, default applications, the file manager and the clipboard.
//   shell::MainWindow window(options, view);
//   GtkDesktop desktop(window);
//   app->SetWindow(&desktop);
// ShowURI and LaunchDefaultForURI may also be called from background threads: they run on the
// main loop and wait for it. Create on the main thread; outlive the window's last frame.

#include <atomic>
#include <functional>
#include <vector>

#include "app/app_id.h"
#include "app/desktop.h"
#include "shell/launcher_entry.h"
#include "shell/main_window.h"

namespace tavrin::app {

class GtkDesktop : public Desktop {
 public:
  explicit GtkDesktop(shell::MainWindow& window);
  ~GtkDesktop() override;

  void Post(std::function<void()> callback) override;
  void RequestFrame() override;
  bool HasWindow() const override { return open_; }
  void SetTitle(const std::string& title) override;
  WindowFlags WindowState() const override;
  void OnWindowStateChanged(std::function<void(WindowFlags)> changed) override;
  void SetTaskbarProgress(TaskbarState state, double fraction) override;
  void Quit() override;
  void OpenDialog(const OpenDialogOptions& options,
                  std::function<void(std::vector<std::string>)> done) override;
  Status MoveToTrash(const std::string& path) override;
  Status ShowURI(const std::string& uri) override;
  Status LaunchDefaultForURI(const std::string& uri) override;
  bool ShowItemInFileManager(const std::string& path) override;
  void CopyText(const std::string& text) override;

 private:
  shell::MainWindow& window_;
  shell::LauncherEntry launcher_{kLauncherUri};
  std::atomic<bool> open_;
  std::vector<std::function<void(WindowFlags)>> stateListeners_;
};

}  // namespace tavrin::app
