#pragma once
// Popup menus bound to an open flag the caller owns.
//   PopupMenu menu(ui, "settings-lang-combo", app.langMenuOpen);
//   El trigger = menu.Trigger({.height = 32, .padding = {0, 10}});   // a click toggles the flag
//   if (menu.Opened()) app.deleteMenuOpen = false;                    // turned true this frame
//   menu.Popup([&](El popup) {                     // runs only while open; style the popup here
//     popup.style().padding = 4;
//     MenuItem zh = menu.RadioItem({.padding = {6, 10}}, lang == "zh-CN");
//     zh.el.style().fill = zh.highlighted ? hover : kTransparent;
//     if (zh.chosen) app.setLanguage("zh-CN");     // the menu has closed itself
//   });
// The popup opens below the trigger (above it when there is no room), inside the window, over
// everything but modal layers. Up and Down move the highlight over enabled items, Enter
// chooses the highlighted item, Escape closes; so does a press anywhere outside the popup
// and the trigger (that press still reaches what it lands on). An open popup is a focus
// scope: the focus follows the highlight (Tab moves both) and goes back to what had it,
// usually the trigger, when the menu closes.
// ContextMenu is the same, opened by a secondary click on a keyed element and placed at the
// pointer, or from the keyboard (the Menu key or Shift+F10 while the element has the focus,
// or `requested` by its owner, as a list does for its cursor row) at the element's corner:
//   ContextMenu menu(ui, row, open);   // row: the El the menu belongs to
//   menu.Popup([&](El popup) { ... });
// Popups, items and the trigger are plain elements: callers give them their looks.

#include <string>
#include <vector>

#include "toolkit/ui.h"

namespace tavrin::ui {

struct MenuItem {
  El el;
  bool highlighted = false;  // under the pointer or reached with the arrow keys
  bool chosen = false;       // clicked or Enter; never for a disabled item
};

class PopupMenu {
 public:
  PopupMenu(Ui& ui, std::string key, bool& open);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  El Trigger(Style style);  // keyed with the menu's key
  bool Opened() const { return opened_; }
  bool IsOpen() const { return *open_; }

  template <typename F>
  void Popup(F&& build) {
    if (!*open_) return;
    El popup = beginPopup();
    if (!*open_) return;
    ui_->Open(popup.index());
    build(popup);
    ui_->Close();
    endPopup(popup);
  }

  // Keyed "<menu key>-item-<n>" unless the style names a key. A radio item that is the
  // current choice starts highlighted when the menu opens.
  MenuItem Item(Style style);
  MenuItem RadioItem(Style style, bool selected);

 protected:
  struct Local {
    bool wasOpen = false, highlightByPointer = false;
    int highlight = -1, lastHovered = -1, focused = -1;
    float anchorX = 0, anchorY = 0;
    float pointerX = -1, pointerY = -1;  // where the pointer was in the last frame
    std::vector<bool> enabled;           // items of the last frame
    std::vector<std::string> keys;
  };
  void opening();

  Ui* ui_;
  std::string key_;
  bool* open_;
  Local* local_;
  bool opened_ = false, atPointer_ = false, reanchored_ = false, pointerMoved_ = false;
  int triggerIndex_ = -1;

 private:
  El beginPopup();
  void endPopup(El& popup);
  void followFocus();
  void moveHighlight(int step);

  int items_ = 0, enterChoice_ = -1;
  bool chosen_ = false;
  std::vector<bool> enabled_;
  std::vector<std::string> itemKeys_;
};

class ContextMenu : public PopupMenu {
 public:
  ContextMenu(Ui& ui, const El& target, bool& open, bool requested = false);
};

}  // namespace tavrin::ui
