#pragma once
// Runs the GTK main loop of a test until a condition holds, for at most five seconds.

#include <glib.h>

#include <chrono>
#include <functional>

namespace tavrin::shell {

inline bool pumpUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return true;
}

}  // namespace tavrin::shell
