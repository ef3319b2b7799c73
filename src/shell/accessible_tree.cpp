// The frame's accessibility tree under the canvas's ATK accessible (accessible_tree.h).
#include "shell/accessible_tree.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <unordered_set>

#include "shell/accessible_node.h"

namespace tavrin::shell {
namespace {

constexpr const char* kTreeKey = "tavrin-accessible-tree";

// Null when the widget behind the accessible is gone or no AccessibleTree is attached, so the
// canvas callbacks can also be called before the tree's constructor and after its destructor.
AccessibleTree* treeOf(AtkObject* canvasAccessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(canvasAccessible));
  return widget ? static_cast<AccessibleTree*>(g_object_get_data(G_OBJECT(widget), kTreeKey))
                : nullptr;
}

// The canvas's accessible: a widget accessible whose children are the tree's top nodes.
struct TavrinCanvasAccessible {
  GtkWidgetAccessible parent;
};
struct TavrinCanvasAccessibleClass {
  GtkWidgetAccessibleClass parent;
};

G_DEFINE_TYPE(TavrinCanvasAccessible, tavrin_canvas_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

gint canvasNChildren(AtkObject* object) {
  AccessibleTree* tree = treeOf(object);
  if (!tree) return 0;
  // Listen runs before the count is read because firstRead may fill the tree; even the first
  // answer can then include the frame's elements.
  tree->Listen();
  return tree->ChildCount(0);
}

AtkObject* canvasRefChild(AtkObject* object, gint i) {
  AccessibleTree* tree = treeOf(object);
  if (!tree) return nullptr;
  tree->Listen();
  AtkObject* child = tree->Child(0, i);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// Clients ask for the elements they need rather than the bridge walking all of them.
AtkStateSet* canvasRefStateSet(AtkObject* object) {
  AtkStateSet* set = ATK_OBJECT_CLASS(tavrin_canvas_accessible_parent_class)->ref_state_set(object);
  atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
  return set;
}

void tavrin_canvas_accessible_init(TavrinCanvasAccessible*) {}

void tavrin_canvas_accessible_class_init(TavrinCanvasAccessibleClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = canvasNChildren;
  atk->ref_child = canvasRefChild;
  atk->ref_state_set = canvasRefStateSet;
}

struct TavrinCanvas {
  GtkDrawingArea parent;
};
struct TavrinCanvasClass {
  GtkDrawingAreaClass parent;
};

G_DEFINE_TYPE(TavrinCanvas, tavrin_canvas, GTK_TYPE_DRAWING_AREA)

void tavrin_canvas_init(TavrinCanvas*) {}

void tavrin_canvas_class_init(TavrinCanvasClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass),
                                       tavrin_canvas_accessible_get_type());
  gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(klass), ATK_ROLE_PANEL);
}

// Decides which GObject type a node gets. Update uses it both to create objects and to test
// whether an old one can be reused, and the two must agree.
bool hasValue(ui::Role role) {
  return role == ui::Role::Slider || role == ui::Role::ProgressBar;
}

}  // namespace

GtkWidget* NewAccessibleCanvas() {
  return GTK_WIDGET(g_object_new(tavrin_canvas_get_type(), nullptr));
}

AccessibleTree::AccessibleTree(GtkWidget* canvas, ui::Runtime& runtime,
                               std::function<void()> firstRead)
    : canvas_(canvas), runtime_(runtime), firstRead_(std::move(firstRead)) {
  g_object_set_data(G_OBJECT(canvas_), kTreeKey, this);
}

AccessibleTree::~AccessibleTree() {
  // The key is cleared first, so the canvas callbacks no longer find this tree. Clients may hold
  // node objects beyond our reference, so each is retired before it is released and cannot reach
  // the destroyed tree.
  g_object_set_data(G_OBJECT(canvas_), kTreeKey, nullptr);
  for (size_t i = 1; i < objects_.size(); ++i) {
    RetireAccessibleNode(objects_[i]);
    g_object_unref(objects_[i]);
  }
}

void AccessibleTree::Listen() {
  if (listening_) return;
  // Set before the call: firstRead_ may draw a frame and so run Update, whose signals can make a
  // client ask for children and enter Listen again.
  listening_ = true;
  g_debug("an assistive technology reads the window: its elements are exposed from now on");
  firstRead_();
}

const ui::SemanticNode* AccessibleTree::Node(int index) const {
  return index >= 0 && static_cast<size_t>(index) < tree_.nodes.size() ? &tree_.nodes[index]
                                                                       : nullptr;
}

AtkObject* AccessibleTree::objectAt(int index) const {
  // The canvas's accessible belongs to the widget, so it is fetched here, while objects_[0] stays
  // null and outside the reference counting.
  if (index == 0) return gtk_widget_get_accessible(canvas_);
  return index > 0 && static_cast<size_t>(index) < objects_.size() ? objects_[index] : nullptr;
}

int AccessibleTree::ChildCount(int index) const {
  const ui::SemanticNode* n = Node(index);
  return n ? static_cast<int>(n->children.size()) : 0;
}

AtkObject* AccessibleTree::Child(int index, int i) const {
  const ui::SemanticNode* n = Node(index);
  if (!n || i < 0 || static_cast<size_t>(i) >= n->children.size()) return nullptr;
  return objectAt(n->children[i]);
}

AtkObject* AccessibleTree::Parent(int index) const {
  const ui::SemanticNode* n = Node(index);
  return n ? objectAt(n->parent) : nullptr;
}

int AccessibleTree::IndexInParent(int index) const {
  const ui::SemanticNode* n = Node(index);
  const ui::SemanticNode* parent = n ? Node(n->parent) : nullptr;
  if (!parent) return -1;
  // The list holds node indices, not positions: with children {2, 5, 9}, index 5 gives 1.
  auto it = std::find(parent->children.begin(), parent->children.end(), index);
  return it == parent->children.end() ? -1 : static_cast<int>(it - parent->children.begin());
}

void AccessibleTree::Extents(int index, int* x, int* y, int* w, int* h, AtkCoordType coords) const {
  const ui::SemanticNode* n = Node(index);
  if (!n) return;
  // Element rects are relative to the canvas, and ox and oy shift them into the requested
  // coordinates. Relative to a parent, its corner is subtracted: a parent at x 40 and an element
  // at x 55 give 15. When the parent is the canvas itself, the offset stays zero.
  int ox = 0, oy = 0;
  if (coords == ATK_XY_SCREEN) {
    if (GdkWindow* window = gtk_widget_get_window(canvas_)) gdk_window_get_origin(window, &ox, &oy);
  } else if (coords == ATK_XY_WINDOW) {
    gtk_widget_translate_coordinates(canvas_, gtk_widget_get_toplevel(canvas_), 0, 0, &ox, &oy);
  } else if (const ui::SemanticNode* parent = Node(n->parent); parent && n->parent > 0) {
    ox = -static_cast<int>(parent->rect.x);
    oy = -static_cast<int>(parent->rect.y);
  }
  *x = ox + static_cast<int>(n->rect.x);
  *y = oy + static_cast<int>(n->rect.y);
  *w = static_cast<int>(n->rect.w);
  *h = static_cast<int>(n->rect.h);
}

bool AccessibleTree::Perform(int index, ui::SemanticAction action, double value) {
  const ui::SemanticNode* n = Node(index);
  // The runtime is addressed by element id because an index holds for one frame only. An index
  // outside the frame gives false.
  return n && runtime_.Perform(n->id, action, value);
}

void AccessibleTree::announce(AtkObject* object, const ui::SemanticNode& was,
                              const ui::SemanticNode& is) {
  if (was.name != is.name) g_object_notify(G_OBJECT(object), "accessible-name");
  // An alert that says something new is shown again, which is what screen readers speak.
  if (is.role == ui::Role::Alert && was.name != is.name && !is.name.empty())
    atk_object_notify_state_change(object, ATK_STATE_SHOWING, TRUE);
  if (was.description != is.description)
    g_object_notify(G_OBJECT(object), "accessible-description");
  if (was.value != is.value) g_object_notify(G_OBJECT(object), "accessible-value");
  // XOR leaves the bits that differ: 0b0101 against 0b0110 gives 0b0011, so two states are
  // reported, each with its new setting, and unchanged ones stay silent.
  const unsigned changed = was.states ^ is.states;
  for (const AtkStatePair& p : AtkStatePairs())
    if (changed & p.from) atk_object_notify_state_change(object, p.to, is.Has(p.from));
}

// The new frame's nodes take the objects of their ids; the other objects are retired, and
// parents hear of children gone and come.
void AccessibleTree::Update(const ui::SemanticTree& tree) {
  // The old frame is moved aside and the new one fully installed before any signal goes out,
  // because a listener may query nodes at once. Signals then follow in a fixed order: removed
  // objects, changes in kept ones, added objects.
  ui::SemanticTree old = std::move(tree_);
  std::vector<AtkObject*> oldObjects = std::move(objects_);
  std::unordered_map<std::string, AtkObject*> oldById = std::move(byId_);
  tree_ = tree;
  objects_.assign(tree_.nodes.size(), nullptr);
  byId_.clear();
  std::vector<int> added;
  std::vector<int> wasAt(tree_.nodes.size(), -1);  // index in the old tree
  std::unordered_map<AtkObject*, int> oldIndex;
  std::unordered_set<AtkObject*> kept;
  for (size_t i = 1; i < oldObjects.size(); ++i) oldIndex.emplace(oldObjects[i], int(i));
  for (size_t i = 1; i < tree_.nodes.size(); ++i) {
    const ui::SemanticNode& n = tree_.nodes[i];
    const int index = static_cast<int>(i);
    AtkObject* object = nullptr;
    // An object is reused only if its type can serve the new role. A button that becomes a slider
    // under the same id has no AtkValue interface, so it gets a new object and the old one is
    // retired below.
    if (auto found = oldById.find(n.id);
        found != oldById.end() && (!hasValue(n.role) || ATK_IS_VALUE(found->second))) {
      object = found->second;
      // Taken out so that a second node with the same id cannot claim this object too; that node
      // gets a new one.
      oldById.erase(found);
      kept.insert(object);
      wasAt[i] = oldIndex[object];
      MoveAccessibleNode(object, index);
    } else {
      object = NewAccessibleNode(this, index, hasValue(n.role));
      added.push_back(index);
    }
    objects_[i] = object;
    byId_.emplace(n.id, object);
  }
  for (size_t i = 1; i < oldObjects.size(); ++i) {
    AtkObject* object = oldObjects[i];
    if (kept.count(object)) continue;
    // Indices differ between frames, so the parent is looked up in the old frame and its object
    // found by id in the new one. If the parent has gone too, the lookup fails and no removal is
    // signalled for this child. The canvas is not in byId_, hence the separate test for 0.
    const ui::SemanticNode& parent = old.nodes[old.nodes[i].parent];
    AtkObject* parentObject = old.nodes[i].parent == 0 ? objectAt(0) : nullptr;
    if (auto kept = byId_.find(parent.id); !parentObject && kept != byId_.end())
      parentObject = kept->second;
    // Retired before the signal and released after it, so listeners receive an object that is
    // still alive but already answers as defunct.
    RetireAccessibleNode(object);
    if (parentObject) {
      auto at = std::find(parent.children.begin(), parent.children.end(), int(i));
      g_signal_emit_by_name(parentObject, "children-changed::remove",
                            static_cast<int>(at - parent.children.begin()), object);
    }
    g_object_unref(object);
  }
  // wasAt is -1 for a new node, so a positive value marks an element that kept its object and can
  // be compared with its old self.
  for (size_t i = 1; i < tree_.nodes.size(); ++i)
    if (wasAt[i] > 0) announce(objects_[i], old.nodes[wasAt[i]], tree_.nodes[i]);
  for (int i : added) {
    g_signal_emit_by_name(objectAt(tree_.nodes[i].parent), "children-changed::add",
                          IndexInParent(i), objects_[i]);
    // announce compares two frames and so does not cover an alert that has just appeared; it is
    // reported as showing here.
    if (tree_.nodes[i].role == ui::Role::Alert)
      atk_object_notify_state_change(objects_[i], ATK_STATE_SHOWING, TRUE);
  }
}

}  // namespace tavrin::shell
