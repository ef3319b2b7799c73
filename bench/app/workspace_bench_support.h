#pragma once
// A controller on a fake desktop, with a configuration folder of its own, and a headless
// window showing the workspace page at the default window size.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/ui/task_workspace.h"
#include "app/ui/theme.h"
#include "app/ui/workspace_view.h"
#include "bench_helpers.h"
#include "fake_desktop.h"
#include "support/files.h"
#include "support/toolkit/test_host.h"

namespace tavrin::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of this process in MB.
inline double residentMB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

struct Workspace {
  Workspace() {
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);  // statistics stay out of $HOME
    app = app::NewApp({});
    app->SetWindow(&desktop);
    app::RehearseTaskTable(*app, host.runtime());
  }
  ~Workspace() { app.reset(); }

  // One frame: build, layout and paint; milliseconds.
  double Frame() {
    const auto start = Clock::now();
    host.Frame();
    return msSince(start);
  }
  // What the window does while idle after its first frame: the rehearsal's steps, in ms.
  std::vector<double> Idle() {
    std::vector<double> steps;
    for (bool more = true; more;) {
      const double start = threadCpuMs();
      more = host.runtime().RehearseNext();
      steps.push_back(threadCpuMs() - start);
    }
    return steps;
  }
  // A frame with pointer input, which repaints the whole window: the pointer moves within the
  // column header, where nothing changes under it.
  double FullFrame() {
    const auto start = Clock::now();
    host.Move(400, 104);
    host.Frame();
    return msSince(start);
  }

  // Frames as a display asks for them: one per 16.7 ms, with the toolkit's clock moved on by the
  // time that really passed so animations run. Work posted to the interface thread runs as it
  // arrives, as the desktop's main loop runs it, so the end of `busy` is seen when it happens,
  // not at the next frame. Records wall and this thread's CPU ms of each frame, counting the
  // posted work run since the frame before, and the CPU ms of that work alone.
  struct Frames {
    std::vector<double> wallMs, cpuMs, postedCpuMs;
    bool empty() const { return wallMs.empty(); }
    // Index of the frame that cost this thread the most.
    std::size_t worstCpu() const {
      return std::max_element(cpuMs.begin(), cpuMs.end()) - cpuMs.begin();
    }
  };
  template <typename Busy>
  void DrawWhile(Busy busy, Frames& frames) {
    const auto tick = std::chrono::microseconds(16'667);
    auto next = Clock::now();
    auto last = next;
    double postedCpu = 0, postedWall = 0;
    while (busy()) {
      if (Clock::now() < next) {
        if (desktop.WaitUntilPost(next)) {
          const auto postStart = Clock::now();
          const double cpuStart = threadCpuMs();
          desktop.RunPosted();
          postedCpu += threadCpuMs() - cpuStart;
          postedWall += msSince(postStart);
        }
        continue;
      }
      next += tick;
      const auto frameStart = Clock::now();
      host.Advance(std::chrono::duration<double, std::milli>(frameStart - last).count());
      last = frameStart;
      const double cpuStart = threadCpuMs();
      host.Frame();
      frames.wallMs.push_back(postedWall + msSince(frameStart));
      frames.cpuMs.push_back(postedCpu + threadCpuMs() - cpuStart);
      frames.postedCpuMs.push_back(postedCpu);
      postedCpu = postedWall = 0;
    }
  }
  void DrawFrames(int count, Frames& frames) {
    DrawWhile([&] { return count-- > 0; }, frames);
  }

  test::TempDir config;
  app::test::FakeDesktop desktop;
  std::unique_ptr<app::App> app;
  ui::TestHost host{820, 588, [this](ui::Ui& ui) {
                      const app::SurfacePalette p = app::palette(ui);
                      ui.Root().style().fill = p.WindowTint;
                      app::buildWorkspaceView(*app, ui, p);
                    }};
};

}  // namespace tavrin::bench
