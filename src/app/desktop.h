#pragma once
// Everything the controller asks of the desktop, and nothing more. The window program
// implements it on GTK; tests use a fake that records the calls. Every member runs on the
// interface thread except Post and RequestFrame, which any thread may call.

#include <functional>
#include <string>
#include <vector>

#include "model/error.h"

namespace tavrin::app {

struct FileFilter {
  std::string name;                     // "Images"
  std::vector<std::string> extensions;  // without the dot: "jpg", "png"
};

struct OpenDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  bool folder = false;    // choose one folder instead of files
  bool multiple = false;  // several files at once
};

// The window's own words, in the interface language: its title and its caption buttons' names.
struct WindowTexts {
  std::string title, minimize, maximize, restore, close;
};

struct WindowFlags {
  bool maximized = false;
  bool fullScreen = false;
};

enum class TaskbarState { None, Normal };

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Runs the callback later on the interface thread; never waits.
  virtual void Post(std::function<void()> callback) = 0;
  // Asks for a frame to be drawn; many requests before the next frame draw it once.
  virtual void RequestFrame() = 0;

  // The main window. Before it exists (and after it closed) HasWindow is false and the
  // window members do nothing.
  virtual bool HasWindow() const = 0;
  virtual void SetWindowTexts(const WindowTexts& texts) = 0;
  virtual WindowFlags WindowState() const = 0;
  // Whether the window has the keyboard focus, so the user sees what it shows.
  virtual bool WindowFocused() const = 0;
  // Called on the interface thread whenever the window is maximised, restored, or enters or
  // leaves full screen.
  virtual void OnWindowStateChanged(std::function<void(WindowFlags)> changed) = 0;
  // The launcher's progress indicator; None removes it.
  virtual void SetTaskbarProgress(TaskbarState state, double fraction) = 0;
  virtual void Quit() = 0;

  // A native open dialog attached to the window. Returns at once; `done` runs later on the
  // interface thread with the chosen paths, or none when the dialog was cancelled or failed.
  virtual void OpenDialog(const OpenDialogOptions& options,
                          std::function<void(std::vector<std::string>)> done) = 0;

  virtual Status MoveToTrash(const std::string& path) = 0;
  // Shows a URI (https:// or file://) with the desktop's default handler, parented to the
  // window (the toolkit's own call first, then the default-application launch).
  virtual Status ShowURI(const std::string& uri) = 0;
  virtual Status LaunchDefaultForURI(const std::string& uri) = 0;
  // Selects the item in the file manager; false when no file manager answered.
  virtual bool ShowItemInFileManager(const std::string& path) = 0;
  virtual void CopyText(const std::string& text) = 0;
  // A desktop notification in the application's name, replacing the last one; clicking it
  // brings the window forward.
  virtual void Notify(const std::string& title, const std::string& body) = 0;
  // Whether the desktop's picture loaders read JPEG XL, so its viewer and its file manager's
  // thumbnails show converted photos.
  virtual bool ShowsJxl() const = 0;
};

}  // namespace tavrin::app
