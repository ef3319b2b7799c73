// The native file and folder pickers. They answer later, so frames go on while they are open.

#include "app/app.h"
#include "model/photo_extensions.h"

namespace tavrin::app {

void App::PickFiles() {
  if (isProcessing || !hasWindow()) return;
  OpenDialogOptions options;
  options.title = tr->T("Toolbar_SelectPhotos");
  options.multiple = true;
  if (mode == ModeRestore) {
    options.filters = {{"JPEG XL", {"jxl"}}};
  } else {
    std::vector<std::string> photos;
    for (std::string_view ext : kJpegExtensions) photos.emplace_back(ext.substr(1));
    photos.emplace_back(kPngExtension.substr(1));
    options.filters = {{tr->T("Picker_ImagesFilter"), std::move(photos)}};
  }
  openPicker(std::move(options));
}

void App::PickFolder() {
  if (isProcessing || !hasWindow()) return;
  OpenDialogOptions options;
  options.title = tr->T("Toolbar_SelectFolder");
  options.folder = true;
  openPicker(std::move(options));
}

void App::openPicker(OpenDialogOptions options) {
  // The list is the one shown when the picker opened, whatever the user switched to since.
  const WorkflowMode m = mode;
  win->OpenDialog(options, [post = Dispatcher(), this, m](std::vector<std::string> paths) {
    if (paths.empty()) return;
    post([this, m, paths = std::move(paths)] { addPathsForMode(m, paths); });
  });
}

}  // namespace tavrin::app
