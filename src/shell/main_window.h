#pragma once
// The program's one window: toolkit content reaching the top edge (the views draw their own
// title bar), client-side decorations for the shadow and resize borders, the shell's own
// minimise/maximise/close buttons in the caption, and the geometry it was left with.
//   MainWindow win({.title = "Tavrin", .width = 820, .height = 588, .minWidth = 720,
//                   .minHeight = 548, .captionHeight = 40, .stateKey = "main",
//                   .stateFile = WindowStateFilePath(), .icon = logoPng}, view);
//   win.OnClosed([&] { app.Release(); });
//   win.Show();
// On a screen without a compositor the window draws no shadow margin (it would be an opaque
// band there) and is resized from edges of its own.
// When created it restores position (X11 only: Wayland neither tells nor takes positions),
// size and the maximised and full-screen flags from the state file's entry, moving a position
// no monitor shows onto the nearest one; when it closes it saves its final state there.
// Use on the main thread after gtk_init.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/window_state.h"
#include "shell/caption_buttons.h"
#include "shell/gtk_host.h"
#include "shell/launch_token.h"

namespace tavrin::shell {

struct MainWindowOptions {
  std::string title;
  int width = 0, height = 0, minWidth = 0, minHeight = 0;
  float captionHeight = 0;
  std::string stateKey, stateFile;
  std::string_view icon;  // encoded image (PNG), or empty
};

class MainWindow {
 public:
  MainWindow(const MainWindowOptions& options, ui::Runtime::View view);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  bool Open() const { return open_; }  // created and not yet closed
  GtkWindow* Window() { return window_; }
  GtkHost& Host() { return *host_; }

  void Show();
  void Close();
  void SetTitle(const std::string& title);
  void SetCaptionNames(CaptionNames names);
  bool Maximized() const { return state_ & GDK_WINDOW_STATE_MAXIMIZED; }
  bool FullScreen() const { return state_ & GDK_WINDOW_STATE_FULLSCREEN; }
  bool Active() const { return gtk_window_is_active(window_); }  // has the keyboard
  bool Minimized() const { return state_ & GDK_WINDOW_STATE_ICONIFIED; }
  // Logical position and size; on Wayland the position is the one stored.
  WindowBounds Bounds() const;
  // Un-minimises, shows and focuses the window, with the token of the launch that asked.
  void Present(const LaunchToken& token = {});

  // Listeners, called in the order added. Maximised or full screen changed:
  void OnStateChanged(std::function<void()> changed) {
    stateChanged_.push_back(std::move(changed));
  }
  // Moved, resized, maximised or restored:
  void OnGeometryChanged(std::function<void()> changed) { geometry_.push_back(std::move(changed)); }
  // Once, as the window closes, after its final state is saved:
  void OnClosed(std::function<void()> closed) { closed_.push_back(std::move(closed)); }
  // Asked before the window closes at the user's request (its close button, the window menu,
  // Close); false keeps it open. Not asked when the program is told to end.
  void OnCloseRequest(std::function<bool()> mayClose) { mayClose_ = std::move(mayClose); }
  // Closes without asking: the session ends or a signal asked the program to end.
  void CloseNow();

 private:
  void restoreState();
  void saveState();
  void applyLayout();
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer);
  static void onDestroy(GtkWidget*, gpointer);
  static gboolean onWindowState(GtkWidget*, GdkEventWindowState*, gpointer);
  static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer);
  static void onLayoutChanged(GObject*, GParamSpec*, gpointer);
  static void onCompositedChanged(GdkScreen*, gpointer);

  MainWindowOptions options_;
  GtkWindow* window_;
  std::unique_ptr<GtkHost> host_;
  GtkSettings* settings_ = nullptr;
  CaptionLayout layout_;
  CaptionNames captionNames_;
  unsigned state_ = 0;  // GdkWindowState bits
  bool open_ = false;
  bool placeable_ = false;  // the display lets us read and set positions
  bool composited_ = true;
  GdkScreen* screen_ = nullptr;
  WindowBounds stored_{};  // the entry's geometry, for displays that hide positions
  std::vector<std::function<void()>> stateChanged_, geometry_, closed_;
  std::function<bool()> mayClose_;
  bool closingNow_ = false;
};

// Opens the display; false when there is none to open.
bool InitDisplay();

}  // namespace tavrin::shell
