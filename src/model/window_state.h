#pragma once
// window-state.json: where each window of the program was left, by state key ("main").
//   WindowStates all = LoadWindowStates(WindowStateFilePath());
//   persistWindowState(WindowStateFilePath(), "main", false, false, {10, 20, 820, 588}, {});
// The window program restores the entry when it creates a window and saves the final state
// when it closes; while the window is in use, live saves merge into the same file.

#include <map>
#include <string>

#include "model/error.h"

namespace tavrin {

struct WindowBounds {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowBounds&) const = default;
};

// One window's entry; the geometry is that of the normal (not maximised) window.
struct WindowStateEntry {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximized = false, fullScreen = false;
  int pixelX = 0, pixelY = 0, pixelWidth = 0, pixelHeight = 0;
  bool operator==(const WindowStateEntry&) const = default;
};

using WindowStates = std::map<std::string, WindowStateEntry>;

// In the same "Tavrin" configuration folder as settings.json.
std::string WindowStateFilePath();

// Never fails: a missing or damaged file holds no entries (or those decoded before the damage).
WindowStates LoadWindowStates(const std::string& path);

// A maximised or full-screen window keeps the normal geometry stored before; only its flags
// change. Empty bounds (width or height 0) change nothing.
WindowStateEntry mergeWindowState(const WindowStateEntry& previous, bool maximized, bool fullScreen,
                                  WindowBounds bounds, WindowBounds pixelBounds);

// Merges the window's state into the entry of key and rewrites the file when the entry changed.
// Other keys are kept. The old file stays as it was on any failure.
Status persistWindowState(const std::string& path, const std::string& key, bool maximized,
                          bool fullScreen, WindowBounds bounds, WindowBounds pixelBounds);

}  // namespace tavrin
