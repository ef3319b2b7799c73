#pragma once
// Saves where the window is while it is used, so that a crash or a power cut still reopens it
// where it was: 400 ms after the last move, resize, maximise or restore, the window's state is
// merged into window-state.json under `key`. Closing the window drops a pending save (the
// window saves its final state itself).
//   AttachLiveWindowStatePersistence(&window, "main");

#include <string>

#include "shell/main_window.h"

namespace tavrin::app {

inline constexpr unsigned kWindowStateSaveDelayMs = 400;

void AttachLiveWindowStatePersistence(shell::MainWindow* window, const std::string& key);

}  // namespace tavrin::app
