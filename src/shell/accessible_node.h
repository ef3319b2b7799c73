#pragma once
// The ATK object of one exposed element (accessible_tree.h): role, name, description, states
// and list facts read from the tree's current frame; AtkComponent for its extents, AtkAction
// for its click or activate, and AtkValue for sliders and progress bars.

#include <atk/atk.h>

#include <span>

#include "toolkit/semantics.h"

namespace tavrin::shell {

class AccessibleTree;

AtkObject* NewAccessibleNode(AccessibleTree* tree, int index, bool withValue);
void MoveAccessibleNode(AtkObject* node, int index);  // its index in the new frame's tree
void RetireAccessibleNode(AtkObject* node);           // gone: defunct from now on

AtkRole AtkRoleOf(ui::Role role);

// The ATK states each semantic state stands for.
struct AtkStatePair {
  ui::SemanticState from;
  AtkStateType to;
};
std::span<const AtkStatePair> AtkStatePairs();

}  // namespace tavrin::shell
