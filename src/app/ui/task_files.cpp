// Open and reveal through the desktop (task_files.h).
#include "app/ui/task_files.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "app/app.h"

namespace tavrin::app {
namespace {

// Hands a task's path to the desktop and turns a failure into a toast. Both public functions
// ignore a null task and end in openLocalPath, whose Status is either success or the message that
// toastFailure shows; revealing asks the file manager first and falls back to opening the parent
// folder.
constexpr std::chrono::seconds kFailureToast{4};

// The desktop's own call first, then the default-application launch; the first error counts.
Status openLocalPath(App& app, const std::string& path) {
  if (path.empty())
    return Fail(std::make_error_code(std::errc::no_such_file_or_directory).message());
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) absolute = path;
  if (!std::filesystem::exists(absolute, ec))
    return Fail(ec ? ec.message()
                   : std::make_error_code(std::errc::no_such_file_or_directory).message());
  if (!app.hasWindow()) return Fail("no file opener available for " + absolute.filename().string());
  const std::string uri = fileURI(absolute.string());
  Status shown = app.win->ShowURI(uri);
  if (shown) return {};
  if (app.win->LaunchDefaultForURI(uri)) return {};
  return shown;
}

void toastFailure(App& app, const Status& status) {
  if (!status)
    app.ShowToast(app.tr->Tf("Error_OpenFileFailedFmt", status.error().message), kFailureToast);
}

}  // namespace

std::string fileURI(const std::string& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // Unsigned, because a negative char would shift to a negative index into kHex. A space (0x20)
  // becomes %20, and the two UTF-8 bytes of "é" become %C3%A9.
  for (unsigned char c : absolutePath) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

void openTaskFile(App& app, const TaskRef& task) {
  if (!task) return;
  toastFailure(app, openLocalPath(app, task->ResolvedPath()));
}

void revealTaskFile(App& app, const TaskRef& task) {
  if (!task) return;
  const std::string path = task->ResolvedPath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && app.hasWindow() && app.win->ShowItemInFileManager(path))
    return;
  toastFailure(app, openLocalPath(app, std::filesystem::path(path).parent_path().string()));
}

}  // namespace tavrin::app
