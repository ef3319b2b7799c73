#pragma once
// The program's application object: one running instance per user, and the hand-over of a
// later launch's arguments to it over the session bus.
//   Application app("org.tavrin.Tavrin", "Tavrin");
//   if (!app.Claim()) return app.HandOver(argc, argv);     // another instance runs it
//   app.OnFirstLaunch([](const Launch& l) { ...create the window, use l.args... });
//   app.OnSecondLaunch([](const Launch& l) { ...bring the window forward, use l.args... });
//   Status loop = app.Run(argc, argv);                     // until the last Hold is released
// Arguments reach the handlers exactly as given, without the program path: GLib's own option
// parsing never sees them. A later launch also hands over its launcher's token. Without a session
// bus (or when the bus refuses the name) this process simply runs. Use from the main thread only.

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "model/error.h"
#include "shell/launch_token.h"

namespace tavrin::shell {

struct Launch {
  std::vector<std::string> args;
  std::string cwd;    // the launching process's working folder
  LaunchToken token;  // of a handed-over launch; empty for our own
};

class Application {
 public:
  // The id is the program name too, so that the window's class (X11) and app id (Wayland)
  // match the desktop file named after it.
  Application(const char* id, const char* displayName);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // True when this process is the one to run; false when another instance runs already.
  bool Claim();
  // Passes this launch to the running instance; the exit status for this process.
  int HandOver(int argc, char** argv);

  void OnFirstLaunch(std::function<void(const Launch&)> handler);
  void OnSecondLaunch(std::function<void(const Launch&)> handler);
  // Runs the main loop; it ends when nothing holds the application any more.
  Status Run(int argc, char** argv);
  // A desktop notification in the application's name, replacing the one sent under the same
  // id; clicking it counts as a launch without arguments. Sent only where a notification
  // service is on the session bus.
  void Notify(const char* id, const std::string& title, const std::string& body);
  void Hold();
  void Release();
  void Quit();

 private:
  static int onCommandLine(GApplication*, GApplicationCommandLine*, gpointer);
  static void onActivate(GApplication*, gpointer);
  static void onPresent(GSimpleAction*, GVariant*, gpointer);
  int forward(int argc, char** argv);

  GApplication* app_;
  std::function<void(const Launch&)> first_, second_;
  bool firstSeen_ = false;
};

// The arguments given to GLib: a "--" right after the program path stops its option parser,
// which would otherwise take or reject "--gapplication-service" and the like.
std::vector<char*> ShieldedArguments(int argc, char** argv);
// The launch's own arguments back out of what GLib delivered.
std::vector<std::string> UnshieldedArguments(const std::vector<std::string>& delivered);

}  // namespace tavrin::shell
