#pragma once
// What the desktop does for the program beyond its window: the trash, default applications,
// the file manager and the clipboard. Main thread only, except CallOnMain.
//   Status s = MoveToTrash("/photos/a.jpg");
//   Status s = ShowUriOnWindow(window, "https://example.org");   // GTK's call, parented
//   bool known = HasDefaultHandler("file:///photos/a.jpg");      // an application takes it
//   Status s = LaunchDefaultForUri("file:///photos/a.jpg");      // GIO's default handler
//   bool shown = ShowItemInFileManager("/photos/a.jpg");         // false: nobody to ask
//   CopyTextToClipboard("text");
//   PostToMainLoop([] { ... });                                  // later, on the main loop

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "model/error.h"

namespace tavrin::shell {

Status MoveToTrash(const std::string& path);
// Whether GIO knows an application for the URI (a file's type, or an address's scheme).
bool HasDefaultHandler(const std::string& uri);
// Fails without asking GTK when no application would take the URI (see HasDefaultHandler).
Status ShowUriOnWindow(GtkWindow* parent, const std::string& uri);
Status LaunchDefaultForUri(const std::string& uri);
// Asks org.freedesktop.FileManager1 to select the item; false when no file manager serves that
// name on the session bus. A file manager that then fails opens the item's folder instead.
bool ShowItemInFileManager(const std::string& path);
void CopyTextToClipboard(const std::string& text);
// Whether an enabled GdkPixbuf loader reads JPEG XL, so that this desktop's viewers and file
// managers show such files.
bool PixbufLoadsJxl();
// file:// URI of a local path (made absolute first).
std::string FileUri(const std::string& path);

// Runs fn on the main loop and waits for it; runs it at once on the main thread. Fails without
// running it once the main loop has ended.
Status CallOnMain(std::function<Status()> fn);
// Marks the main loop as ended: waiting callers give up.
void MainLoopEnded();
// Runs fn later on the main loop, below the redraw's priority: a frame that is due is drawn
// before more posted work runs. From any thread.
void PostToMainLoop(std::function<void()> fn);

}  // namespace tavrin::shell
