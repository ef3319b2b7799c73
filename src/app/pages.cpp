// Which page and which list the window shows, and the menus over them.

#include "app/app.h"

namespace tavrin::app {

void App::closeMenus() {
  addMenuOpen = false;
  langMenuOpen = false;
  deleteMenuOpen = false;
  contextMenuTaskID.clear();
}

void App::setView(ViewPage page) {
  closeMenus();
  prevView = currentView;
  currentView = page;
}

void App::toggleView(ViewPage page) {
  setView(currentView == page ? ViewWorkspace : page);
}

void App::setMode(WorkflowMode m) {
  if (isProcessing) return;
  mode = m;
  closeMenus();
  if (currentView != ViewWorkspace) setView(ViewWorkspace);
}

}  // namespace tavrin::app
