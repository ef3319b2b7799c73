// frame_bench: cost of the window's frame and frames drawn by an idle window.
//   frame_bench [--png-prefix PATH]   (the idle part needs a display, e.g. under xvfb-run)
// 1. Build + layout + paint of the 820 x 588 frame (title bar, command bar, empty workspace),
//    light and dark: median CPU time over many frames and its share of a 60 fps frame budget.
// 2. Frames drawn in 5 seconds by the real window host once the frame has settled, beside the
//    same window while the pages switch back and forth.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/ui/view.h"
#include "bench_helpers.h"
#include "main_loop.h"
#include "shell/gtk_host.h"
#include "support/files.h"
#include "support/scoped.h"
#include "support/toolkit/test_host.h"

namespace {

using namespace tavrin;
using namespace tavrin::app;

double frameCost(App& app, bool dark, const char* png) {
  ui::TestHost host(820, 588, [&](ui::Ui& ui) { View(app, ui); });
  host.Env().dark = dark;
  for (int i = 0; i < 20; ++i) host.Frame();  // warm caches as a running window would
  // This thread's CPU time: other programs on the machine hardly move it, unlike wall time.
  std::vector<double> ms;
  for (int i = 0; i < 1000; ++i) {
    host.Move(400 + (i & 1), 300);  // input: the whole window is painted again
    const double start = bench::threadCpuMs();
    host.Advance(16);
    host.Frame();
    ms.push_back(bench::threadCpuMs() - start);
  }
  std::sort(ms.begin(), ms.end());
  if (png) (void)host.SavePng(png);
  double median = ms[ms.size() / 2];
  std::printf(
      "%s frame 820x588 (build+layout+paint): median %.3f ms, p90 %.3f ms; %.1f%% of a "
      "60 fps frame\n",
      dark ? "dark " : "light", median, ms[ms.size() * 9 / 10], median / (1000.0 / 60) * 100);
  return median;
}

// Frames the host draws in five seconds; `switching` flips the page every 500 ms meanwhile.
uint64_t framesIn5Seconds(App& app, bool switching) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 820, 588);
  uint64_t drawn = 0;
  {
    shell::GtkHost host(GTK_WINDOW(window), [&](ui::Ui& ui) { View(app, ui); });
    gtk_widget_show_all(window);
    bench::runMainLoopFor(1500);  // map and settle
    uint64_t before = host.FramesDrawn();
    if (switching) {
      for (int i = 0; i < 10; ++i) {
        app.toggleView(ViewStats);
        host.runtime().RequestFrame();
        bench::runMainLoopFor(500);
      }
    } else {
      bench::runMainLoopFor(5000);
    }
    drawn = host.FramesDrawn() - before;
  }
  gtk_widget_destroy(window);
  return drawn;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prefix;
  if (argc == 3 && std::strcmp(argv[1], "--png-prefix") == 0) prefix = argv[2];
  test::TempDir config;  // the stores read an empty configuration
  test::ScopedEnv isolated("XDG_CONFIG_HOME", config.path().c_str());
  std::unique_ptr<App> app = NewApp({});

  std::string light = prefix + "light.png", dark = prefix + "dark.png";
  double l = frameCost(*app, false, prefix.empty() ? nullptr : light.c_str());
  double d = frameCost(*app, true, prefix.empty() ? nullptr : dark.c_str());
  std::printf("dark / light: %.2f\n", d / l);

  if (!gtk_init_check(&argc, &argv)) {
    std::printf("no display: idle frames not measured\n");
    return 0;
  }
  uint64_t idle = framesIn5Seconds(*app, false);
  uint64_t busy = framesIn5Seconds(*app, true);
  std::printf("frames drawn in 5 s: idle %llu, switching pages every 0.5 s %llu\n",
              static_cast<unsigned long long>(idle), static_cast<unsigned long long>(busy));
  return 0;
}
