#pragma once
// The frame's accessibility tree (toolkit/semantics.h) handed to ATK, and so to AT-SPI clients
// such as screen readers: the canvas widget's accessible has one child object per exposed
// element, the same object for the same element id from frame to frame.
//   GtkWidget* area = NewAccessibleCanvas();
//   AccessibleTree tree(area, runtime, [&] { runtime.SetSemantics(true); DrawNow(); });
//   ...after each frame built with semantics: tree.Update(runtime.Tree());
// Nothing is built until an assistive technology first asks the canvas for its children (the
// canvas manages its descendants, so the AT-SPI bridge does not walk them by itself); then
// `firstRead` runs, and the frame it draws fills the tree. Update announces what changed: names
// and descriptions, states (focus among them), values, children added and removed. Actions
// (click, activate, a slider's value) are queued into the runtime's next frame.

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/runtime.h"

namespace tavrin::shell {

// A drawing area whose accessible mirrors the AccessibleTree attached to it.
GtkWidget* NewAccessibleCanvas();

class AccessibleTree {
 public:
  AccessibleTree(GtkWidget* canvas, ui::Runtime& runtime, std::function<void()> firstRead);
  ~AccessibleTree();
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;

  void Update(const ui::SemanticTree& tree);

  // For the ATK objects. Index 0 is the canvas; a node's index changes with each Update.
  void Listen();
  const ui::SemanticNode* Node(int index) const;
  int ChildCount(int index) const;
  AtkObject* Child(int index, int i) const;  // not referenced
  AtkObject* Parent(int index) const;
  int IndexInParent(int index) const;
  void Extents(int index, int* x, int* y, int* w, int* h, AtkCoordType coords) const;
  bool Perform(int index, ui::SemanticAction action, double value = 0);

 private:
  AtkObject* objectAt(int index) const;
  void announce(AtkObject* object, const ui::SemanticNode& was, const ui::SemanticNode& is);

  GtkWidget* canvas_;
  ui::Runtime& runtime_;
  std::function<void()> firstRead_;
  bool listening_ = false;
  ui::SemanticTree tree_;
  std::vector<AtkObject*> objects_;  // by index, each referenced; [0] is unused
  std::unordered_map<std::string, AtkObject*> byId_;
};

}  // namespace tavrin::shell
