// ATK objects of exposed elements (accessible_node.h).
#include "shell/accessible_node.h"

#include <string>

#include "shell/accessible_tree.h"

namespace tavrin::shell {
namespace {

// The parent instance must come first, since GObject and self() cast between the two by address.
// Nodes are reference counted and a client may hold one after its element is gone, so the
// callbacks check tree for null before they use index.
struct TavrinNode {
  AtkObject parent;
  AccessibleTree* tree;  // null once retired
  int index;
};
struct TavrinNodeClass {
  AtkObjectClass parent;
};
// With TavrinNode as its first member, self() and the node callbacks work on this type unchanged;
// it exists to carry the AtkValue interface.
struct TavrinValueNode {
  TavrinNode parent;
};
struct TavrinValueNodeClass {
  TavrinNodeClass parent;
};

TavrinNode* self(gpointer object) {
  return reinterpret_cast<TavrinNode*>(object);
}

// Null both for a retired node and for an index outside the current frame. The pointer leads into
// the tree's own nodes, which the next Update replaces, so read it at once and do not keep it.
const ui::SemanticNode* nodeOf(gpointer object) {
  TavrinNode* n = self(object);
  return n->tree ? n->tree->Node(n->index) : nullptr;
}

const gchar* getName(AtkObject* object) {
  const ui::SemanticNode* n = nodeOf(object);
  return n ? n->name.c_str() : "";
}

const gchar* getDescription(AtkObject* object) {
  const ui::SemanticNode* n = nodeOf(object);
  return n ? n->description.c_str() : "";
}

AtkObject* getParent(AtkObject* object) {
  TavrinNode* n = self(object);
  return n->tree ? n->tree->Parent(n->index) : nullptr;
}

gint getNChildren(AtkObject* object) {
  TavrinNode* n = self(object);
  return n->tree ? n->tree->ChildCount(n->index) : 0;
}

AtkObject* refChild(AtkObject* object, gint i) {
  TavrinNode* n = self(object);
  AtkObject* child = n->tree ? n->tree->Child(n->index, i) : nullptr;
  // ref_child hands its caller a reference, while AccessibleTree::Child only lends the object,
  // hence the g_object_ref. getParent lends its result, as ATK expects there.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint getIndexInParent(AtkObject* object) {
  TavrinNode* n = self(object);
  return n->tree ? n->tree->IndexInParent(n->index) : -1;
}

AtkRole getRole(AtkObject* object) {
  const ui::SemanticNode* n = nodeOf(object);
  return n ? AtkRoleOf(n->role) : ATK_ROLE_INVALID;
}

AtkStateSet* refStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  const ui::SemanticNode* n = nodeOf(object);
  if (!n) {
    // A node without an element reports defunct and none of the semantic states. The caller owns
    // the set in either case.
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (const AtkStatePair& p : AtkStatePairs())
    if (n->Has(p.from)) atk_state_set_add_state(set, p.to);
  return set;
}

AtkAttributeSet* addAttribute(AtkAttributeSet* set, const char* name, int value) {
  // The struct and both strings are separate GLib allocations because whoever receives the set
  // frees them one by one with atk_attribute_set_free.
  auto* a = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  a->name = g_strdup(name);
  a->value = g_strdup(std::to_string(value).c_str());
  return g_slist_prepend(set, a);
}

// Screen readers say "3 of 120" from these.
AtkAttributeSet* getAttributes(AtkObject* object) {
  const ui::SemanticNode* n = nodeOf(object);
  AtkAttributeSet* set = nullptr;
  // A fact of zero or below is left out; with neither fact the result stays null, which is the
  // empty GSList.
  if (n && n->position > 0) set = addAttribute(set, "posinset", n->position);
  if (n && n->setSize > 0) set = addAttribute(set, "setsize", n->setSize);
  return set;
}

void getExtents(AtkComponent* component, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  TavrinNode* n = self(component);
  *x = *y = *w = *h = 0;
  // Extents writes nothing for an index outside the frame, so the zeros set above are the answer
  // in that case as well as for a retired node.
  if (n->tree) n->tree->Extents(n->index, x, y, w, h, coords);
}

void componentInit(AtkComponentIface* iface) {
  iface->get_extents = getExtents;
}

bool offers(gpointer object, ui::SemanticAction action) {
  const ui::SemanticNode* n = nodeOf(object);
  return n && ui::Offers(*n, action);
}

gint getNActions(AtkAction* action) {
  return offers(action, ui::SemanticAction::Press) ? 1 : 0;
}

gboolean doAction(AtkAction* action, gint i) {
  TavrinNode* n = self(action);
  // Index 0 is the one action, in line with getNActions, and it maps to Press. Other indices and
  // retired nodes give false without reaching the tree.
  return i == 0 && n->tree && n->tree->Perform(n->index, ui::SemanticAction::Press);
}

const gchar* getActionName(AtkAction* action, gint i) {
  const ui::SemanticNode* n = nodeOf(action);
  if (i != 0 || !n) return nullptr;
  bool item = n->role == ui::Role::MenuItem || n->role == ui::Role::RadioMenuItem;
  return item ? "activate" : "click";
}

void actionInit(AtkActionIface* iface) {
  iface->get_n_actions = getNActions;
  iface->do_action = doAction;
  iface->get_name = getActionName;
  iface->get_localized_name = getActionName;
}

// Returns a copy. A node without an element or without a value yields a default ValueRange, so the
// AtkValue getters below need no null checks.
ui::ValueRange valueOf(AtkValue* value) {
  const ui::SemanticNode* n = nodeOf(value);
  return n && n->value ? *n->value : ui::ValueRange{};
}

void getValueAndText(AtkValue* value, gdouble* current, gchar** text) {
  ui::ValueRange v = valueOf(value);
  if (current) *current = v.value;
  if (text) *text = nullptr;
}

AtkRange* getRange(AtkValue* value) {
  ui::ValueRange v = valueOf(value);
  return atk_range_new(v.min, v.max, nullptr);
}

gdouble getIncrement(AtkValue* value) {
  return valueOf(value).step;
}

void setValue(AtkValue* value, gdouble to) {
  TavrinNode* n = self(value);
  if (n->tree) n->tree->Perform(n->index, ui::SemanticAction::SetValue, to);
}

void valueInit(AtkValueIface* iface) {
  iface->get_value_and_text = getValueAndText;
  iface->get_range = getRange;
  iface->get_increment = getIncrement;
  iface->set_value = setValue;
}

G_DEFINE_TYPE_WITH_CODE(TavrinNode, tavrin_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, componentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, actionInit))

void tavrin_node_init(TavrinNode* n) {
  // Until NewAccessibleNode fills in both fields, the node behaves like a retired one: no tree,
  // and an index that matches no element.
  n->tree = nullptr;
  n->index = -1;
}

void tavrin_node_class_init(TavrinNodeClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = getName;
  atk->get_description = getDescription;
  atk->get_parent = getParent;
  atk->get_n_children = getNChildren;
  atk->ref_child = refChild;
  atk->get_index_in_parent = getIndexInParent;
  atk->get_role = getRole;
  atk->ref_state_set = refStateSet;
  atk->get_attributes = getAttributes;
}

// Deriving from the plain node type inherits its class callbacks and its component and action
// interfaces, so only AtkValue is added here.
G_DEFINE_TYPE_WITH_CODE(TavrinValueNode, tavrin_value_node, tavrin_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, valueInit))

void tavrin_value_node_init(TavrinValueNode*) {}
void tavrin_value_node_class_init(TavrinValueNodeClass*) {}

}  // namespace

// The result carries one reference, which the caller owns. withValue picks the GObject type, which
// stays fixed for the object's life, so an element that gains a value later needs a new object.
AtkObject* NewAccessibleNode(AccessibleTree* tree, int index, bool withValue) {
  auto* object = ATK_OBJECT(
      g_object_new(withValue ? tavrin_value_node_get_type() : tavrin_node_get_type(), nullptr));
  TavrinNode* n = self(object);
  n->tree = tree;
  n->index = index;
  return object;
}

void MoveAccessibleNode(AtkObject* node, int index) {
  self(node)->index = index;
}

void RetireAccessibleNode(AtkObject* node) {
  // The tree is cleared first, so a listener that queries the node during the notification already
  // gets the defunct answers.
  self(node)->tree = nullptr;
  atk_object_notify_state_change(node, ATK_STATE_DEFUNCT, TRUE);
}

std::span<const AtkStatePair> AtkStatePairs() {
  // One semantic state may stand for two ATK states: an enabled element reports both ENABLED and
  // SENSITIVE. refStateSet and AccessibleTree::announce both walk this table, so a new row reaches
  // the queried set and the change notices alike.
  static constexpr AtkStatePair pairs[] = {
      {ui::StateEnabled, ATK_STATE_ENABLED},
      {ui::StateEnabled, ATK_STATE_SENSITIVE},
      {ui::StateFocusable, ATK_STATE_FOCUSABLE},
      {ui::StateFocused, ATK_STATE_FOCUSED},
      {ui::StateSelectable, ATK_STATE_SELECTABLE},
      {ui::StateSelected, ATK_STATE_SELECTED},
      {ui::StateCheckable, ATK_STATE_CHECKABLE},
      {ui::StateChecked, ATK_STATE_CHECKED},
      {ui::StateExpandable, ATK_STATE_EXPANDABLE},
      {ui::StateExpanded, ATK_STATE_EXPANDED},
      {ui::StateBusy, ATK_STATE_BUSY},
      {ui::StateShowing, ATK_STATE_SHOWING},
      {ui::StateShowing, ATK_STATE_VISIBLE},
      {ui::StateModal, ATK_STATE_MODAL},
  };
  return pairs;
}

AtkRole AtkRoleOf(ui::Role role) {
  switch (role) {
    case ui::Role::PushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case ui::Role::ToggleButton:
      return ATK_ROLE_TOGGLE_BUTTON;
    case ui::Role::RadioButton:
      return ATK_ROLE_RADIO_BUTTON;
    case ui::Role::ComboBox:
      return ATK_ROLE_COMBO_BOX;
    case ui::Role::Menu:
      return ATK_ROLE_MENU;
    case ui::Role::MenuItem:
      return ATK_ROLE_MENU_ITEM;
    case ui::Role::RadioMenuItem:
      return ATK_ROLE_RADIO_MENU_ITEM;
    case ui::Role::Slider:
      return ATK_ROLE_SLIDER;
    case ui::Role::List:
      return ATK_ROLE_LIST;
    case ui::Role::ListItem:
      return ATK_ROLE_LIST_ITEM;
    case ui::Role::Label:
      return ATK_ROLE_LABEL;
    case ui::Role::Heading:
      return ATK_ROLE_HEADING;
    case ui::Role::Image:
      return ATK_ROLE_IMAGE;
    case ui::Role::ProgressBar:
      return ATK_ROLE_PROGRESS_BAR;
    case ui::Role::Alert:
      return ATK_ROLE_ALERT;
    case ui::Role::Dialog:
      return ATK_ROLE_DIALOG;
    case ui::Role::Window:
    case ui::Role::Group:
    case ui::Role::None:
    case ui::Role::Presentation:
      return ATK_ROLE_PANEL;
  }
  // The switch has no default, so a compiler can warn about a role added without a case; this line
  // answers for a value that matches no case.
  return ATK_ROLE_PANEL;
}

}  // namespace tavrin::shell
