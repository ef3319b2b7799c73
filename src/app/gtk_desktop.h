#pragma once
// The controller's desktop on GTK: the main window, the launcher's progress, the native open
// dialog, the trash, default applications, the file manager, the clipboard and notifications.
//   shell::MainWindow window(options, view);
//   GtkDesktop desktop(window, application);
//   app->SetWindow(&desktop);
// ShowURI and LaunchDefaultForURI may also be called from background threads: they run on the
// main loop and wait for it. Create on the main thread; outlive the window's last frame.

#include <atomic>
#include <functional>
#include <vector>

#include "app/app_id.h"
#include "app/desktop.h"
#include "shell/application.h"
#include "shell/launcher_entry.h"
#include "shell/main_window.h"

namespace tavrin::app {

class GtkDesktop : public Desktop {
 public:
  GtkDesktop(shell::MainWindow& window, shell::Application& application);
  ~GtkDesktop() override;

  void Post(std::function<void()> callback) override;
  void RequestFrame() override;
  bool HasWindow() const override { return open_; }
  void SetWindowTexts(const WindowTexts& texts) override;
  WindowFlags WindowState() const override;
  bool WindowFocused() const override;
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
  void Notify(const std::string& title, const std::string& body) override;
  bool ShowsJxl() const override;

 private:
  shell::MainWindow& window_;
  shell::Application& application_;
  shell::LauncherEntry launcher_{kLauncherUri};
  std::atomic<bool> open_;
  std::vector<std::function<void(WindowFlags)>> stateListeners_;
};

}  // namespace tavrin::app
