// tavrin: the window program. One instance per user: a later launch hands its arguments to
// the running one and ends. Prints nothing unless the main loop fails: what libraries print goes
// to the program's log.
#include <glib-unix.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_id.h"
#include "app/gtk_desktop.h"
#include "app/handover_args.h"
#include "app/live_window_state.h"
#include "app/ui/task_workspace.h"
#include "app/ui/view.h"
#include "model/window_state.h"
#include "services/launch_args.h"
#include "services/updater.h"
#include "shell/application.h"
#include "shell/desktop_actions.h"
#include "shell/file_dialog.h"
#include "shell/log_file.h"
#include "shell/main_window.h"

namespace tavrin {
std::span<const std::uint8_t> LogoPng();  // generated from data/icons/org.tavrin.Tavrin.svg
}

namespace {

using namespace tavrin;

constexpr const char* kStateKey = "main";

void logFailure(std::FILE* terminal, const std::string& message) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", std::localtime(&now));
  std::fprintf(terminal, "%s %s\n", stamp, message.c_str());
  std::fflush(terminal);
}

shell::MainWindowOptions windowOptions() {
  const std::span<const std::uint8_t> logo = LogoPng();
  return {.title = "Tavrin",
          .width = 820,
          .height = 588,
          .minWidth = 720,
          .minHeight = 548,
          .captionHeight = 40,
          .stateKey = kStateKey,
          .stateFile = WindowStateFilePath(),
          .icon = {reinterpret_cast<const char*>(logo.data()), logo.size()}};
}

// Everything the running program owns; the window slot is empty until the first launch.
struct Program {
  shell::Application shell{app::kAppId, "Tavrin"};
  std::unique_ptr<app::App> app;
  std::unique_ptr<shell::MainWindow> window;
  std::unique_ptr<app::GtkDesktop> desktop;

  void openWindow(const shell::Launch& launch) {
    window = std::make_unique<shell::MainWindow>(windowOptions(),
                                                 [this](ui::Ui& ui) { app::View(*app, ui); });
    // Run off screen after the first frame, so the first rows of an add draw at the usual cost:
    // while idle, or at once when the launch named files, whose rows are posted from the start.
    app::RehearseTaskTable(*app, window->Host().runtime());
    if (!launch.args.empty()) window->Host().RehearseWithFirstFrame();
    desktop = std::make_unique<app::GtkDesktop>(*window, shell);
    app->SetWindow(desktop.get());
    app::AttachLiveWindowStatePersistence(window.get(), kStateKey);
    window->OnClosed([this] { shell.Release(); });
    window->OnCloseRequest([this] { return app->MayClose(); });
    shell.Hold();
    window->Show();
    if (!launch.args.empty()) app->HandleLaunchArgs(launch.args);
  }

  // Asked to end (Ctrl+C, logout, kill): close the window as its close button would, so the
  // batch is stopped, the conversions under way end and their temporary files are removed
  // before we exit.
  void endRequested() {
    shell::CloseOpenDialog();  // its modal grab would keep the window from closing
    if (window && window->Open())
      window->CloseNow();
    else
      shell.Quit();
  }

  void secondLaunch(const shell::Launch& launch) {
    if (window && window->Open()) {
      desktop->Post([w = window.get(), token = launch.token] { w->Present(token); });
    }
    app->Dispatch([this, args = app::resolveHandedOverArgs(launch.args, launch.cwd),
                   cwd = launch.cwd] { app->HandleLaunchArgs(args, cwd); });
  }
};

// --help and --version print and end before any display or running instance is involved.
int answerInfoRequest(InfoRequest request) {
  if (request == InfoRequest::Help) {
    std::fputs(WindowProgramHelp().c_str(), stdout);
  } else {
    std::printf("tavrin %s\n", std::string(AppVersion()).c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (const InfoRequest request = FindInfoRequest(args); request != InfoRequest::None) {
    return answerInfoRequest(request);
  }
  Program program;
  if (!program.shell.Claim()) return program.shell.HandOver(argc, argv);
  std::FILE* const terminal = shell::SendStandardErrorToLog();
  if (!shell::InitDisplay()) {
    logFailure(terminal, "cannot open display");
    return 1;
  }
  program.app = app::NewApp(LogoPng());
  program.shell.OnSecondLaunch([&](const shell::Launch& l) { program.secondLaunch(l); });
  program.shell.OnFirstLaunch([&](const shell::Launch& l) { program.openWindow(l); });
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          static_cast<Program*>(data)->endRequested();
          return G_SOURCE_CONTINUE;
        },
        &program);
  }
  const Status loop = program.shell.Run(argc, argv);
  shell::MainLoopEnded();
  // Stops a running batch (the conversions under way end, their temporary files are removed)
  // and writes the statistics still pending.
  program.app->Shutdown();
  program.desktop.reset();
  program.window.reset();
  if (!loop) {
    logFailure(terminal, loop.error().message);
    return 1;
  }
  return 0;
}
