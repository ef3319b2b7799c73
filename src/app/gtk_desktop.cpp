/*
 * Carries the desktop calls over to the GTK main window and the shell helpers, with open_ as the
 * shared record of whether the window is still open. The constructor hooks two window events: a
 * state change is passed on to the registered listeners, and closing clears open_. From then on
 * the calls that check open_ give an empty or failed result, or do nothing, and leave the window
 * alone.
 */
#include "app/gtk_desktop.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "shell/desktop_actions.h"
#include "shell/file_dialog.h"

namespace tavrin::app {

namespace {
// With /home/u as the working folder, "a.jpg" becomes "/home/u/a.jpg". An empty path comes back
// unchanged, and so does a relative one when the working folder cannot be read.
std::string absolute(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}
}  // namespace

GtkDesktop::GtkDesktop(shell::MainWindow& window, shell::Application& application)
    : window_(window), application_(application), open_(window.Open()) {
  window_.OnStateChanged([this] {
    const WindowFlags flags = WindowState();
    for (auto& listener : stateListeners_) listener(flags);
  });
  window_.OnClosed([this] {
    open_ = false;
    // Takes down progress still showing at the close; with open_ false, later calls can only hide
    // it again.
    launcher_.Set(false, 0);
  });
}

GtkDesktop::~GtkDesktop() = default;

void GtkDesktop::Post(std::function<void()> callback) {
  shell::PostToMainLoop(std::move(callback));
}

void GtkDesktop::RequestFrame() {
  window_.Host().runtime().RequestFrame();
}

void GtkDesktop::SetWindowTexts(const WindowTexts& texts) {
  if (!open_) return;
  window_.SetTitle(texts.title);
  window_.SetCaptionNames({.minimize = texts.minimize,
                           .maximize = texts.maximize,
                           .restore = texts.restore,
                           .close = texts.close});
}

WindowFlags GtkDesktop::WindowState() const {
  if (!open_) return {};
  return {.maximized = window_.Maximized(), .fullScreen = window_.FullScreen()};
}

bool GtkDesktop::WindowFocused() const {
  return open_ && window_.Active();
}

void GtkDesktop::OnWindowStateChanged(std::function<void(WindowFlags)> changed) {
  stateListeners_.push_back(std::move(changed));
}

void GtkDesktop::SetTaskbarProgress(TaskbarState state, double fraction) {
  // The state only decides whether progress shows: every state but None looks the same here.
  launcher_.Set(state != TaskbarState::None && open_, fraction);
}

void GtkDesktop::Quit() {
  window_.Close();
}

void GtkDesktop::OpenDialog(const OpenDialogOptions& options,
                            std::function<void(std::vector<std::string>)> done) {
  if (!open_) {
    // The caller still gets its answer, an empty list, before this call returns.
    done({});
    return;
  }
  shell::OpenDialogRequest request;
  request.title = options.title;
  request.folder = options.folder;
  request.multiple = options.multiple;
  for (const FileFilter& f : options.filters) request.filters.push_back({f.name, f.extensions});
  shell::ShowOpenDialog(window_.Window(), request, std::move(done));
}

Status GtkDesktop::MoveToTrash(const std::string& path) {
  return shell::MoveToTrash(absolute(path));
}

Status GtkDesktop::ShowURI(const std::string& uri) {
  // The open check runs on the main loop, next to the use of the window, so a close cannot slip in
  // between. Capturing uri by reference works because the caller waits for the result.
  return shell::CallOnMain([this, &uri]() -> Status {
    if (!open_) return Fail("gtk_show_uri_on_window unavailable");
    return shell::ShowUriOnWindow(window_.Window(), uri);
  });
}

Status GtkDesktop::LaunchDefaultForURI(const std::string& uri) {
  return shell::CallOnMain([&uri] { return shell::LaunchDefaultForUri(uri); });
}

bool GtkDesktop::ShowItemInFileManager(const std::string& path) {
  return shell::ShowItemInFileManager(absolute(path));
}

void GtkDesktop::CopyText(const std::string& text) {
  shell::CopyTextToClipboard(text);
}

void GtkDesktop::Notify(const std::string& title, const std::string& body) {
  application_.Notify("batch-ended", title, body);
}

bool GtkDesktop::ShowsJxl() const {
  return shell::PixbufLoadsJxl();
}

}  // namespace tavrin::app
